// The PC keeps the character typed beside each key word in its buffer, in
// order through a full buffer and around its ring, and bios_read_key gives
// the words alone, as ever.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keys.h"
#include "screen/pc.h"
#include "testkit/testkit.h"

using namespace velm;

namespace {

// Some forty keys at one instant, more than the buffer holds, one character of
// another script each, and a key without one among them.
TEST(PcKeyChars, EachKeysCharacterComesWithItThroughAFullBuffer) {
    TestMachine m;
    const std::u32string chars = U"Привет日本語ŁódźØdegårdΩμέγα🙂ZoëßĞğЖжabcdefghi";
    ASSERT_GT(chars.size(), 2u * (PC_KEYBUF - 1));
    std::vector<std::pair<uint16_t, char32_t>> want;
    for (size_t i = 0; i < chars.size(); ++i) {
        uint16_t word = static_cast<uint16_t>(KEY_NOCHAR + i);  // the words, told apart
        if (i == 17) {
            m.dev.key(KEY_F1);
            want.push_back({KEY_F1, 0});
        }
        m.dev.key_at(m.dev.clock, word, chars[i]);
        want.push_back({word, chars[i]});
    }
    std::vector<std::pair<uint16_t, char32_t>> got;
    while (bios_key_waiting() || !m.dev.script_empty()) {
        char32_t ch = 1;
        uint16_t word = pc_read_key(&ch);
        got.push_back({word, ch});
    }
    EXPECT_EQ(got, want);
}

TEST(PcKeyChars, TheBiosReadGivesTheWordAndALostDeviceNoCharacter) {
    TestMachine m;
    m.dev.key_at(0, KEY_NOCHAR, U'Ø');
    m.dev.key_at(0, 0x0082, U'é');
    EXPECT_EQ(bios_read_key(), KEY_NOCHAR);
    char32_t ch = 0;
    EXPECT_EQ(pc_read_key(&ch), 0x0082);
    EXPECT_EQ(ch, U'é');
    m.dev.isgone = true;
    ch = 1;
    EXPECT_EQ(pc_read_key(&ch), 0);
    EXPECT_EQ(ch, 0u) << "no key, no character";
}

TEST(PcKeyChars, AWordAloneCarriesTheCharacterItStandsFor) {
    struct Case {
        uint16_t word;
        char32_t ch;
    };
    const Case cases[] = {
        {0x1E61, U'a'},    {0x3920, U' '},    {0x297E, U'~'},   {0x0E08, 0},         {0x1C0D, 0},
        {KEY_ESC, 0},      {0x1E01, 0},       {KEY_F1, 0},      {KEY_NOCHAR, 0},     {0x0300, 0},
        {0x0082, U'é'},    {0x00FF, U'\u00A0'}, {0x0001, U'☺'},  {0x007F, U'⌂'},      {0x4C35, U'5'},
        {0x4800, 0},       {0x48E0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(key_word_char(c.word), c.ch) << std::hex << c.word;
        TestMachine m;
        m.dev.key(c.word);
        char32_t ch = 1;
        EXPECT_EQ(pc_read_key(&ch), c.word);
        EXPECT_EQ(ch, c.ch) << "the memory device's key " << std::hex << c.word;
    }
}

}  // namespace
