// A character has one UTF-8 form, its shortest. A longer one (an "A" in
// three bytes) is no character: typed it is dropped, pasted it is left out
// and noted, and a program's text holding one is read as code page 437
// bytes, as any text that is not UTF-8. The shortest forms at each length
// stay characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen/term_input.h"

using namespace velm;

namespace {

struct FormCase {
    const char* bytes;
    const char* typed;  // the key words it types, "" for none (no character)
    const char* read;   // in a program's text beside a UTF-8 letter: its code page 437 code, null for none
    const char* note;
};

// The edges: the longest overlong form at each length next to the first
// character that length is for, and an ASCII letter in every longer form.
const FormCase FORMS[] = {
    {"\xC1\x81", "", nullptr, "A in two bytes"},
    {"\xE0\x81\x81", "", nullptr, "A in three bytes"},
    {"\xF0\x80\x81\x81", "", nullptr, "A in four bytes"},
    {"\xE0\x9F\xBF", "", nullptr, "U+07FF in three bytes, the last overlong three-byte form"},
    {"\xE0\xA0\x80", "FF00", "\xFE", "U+0800, the first three-byte character (not in the code page)"},
    {"\xE0\x83\x89", "", nullptr, "U+00C9 (E acute, 90h) in three bytes"},
    {"\xF0\x8F\xBF\xBF", "", nullptr, "U+FFFF in four bytes, the last overlong four-byte form"},
    {"\xF0\x90\x80\x80", "FF00", "\xFE", "U+10000, the first four-byte character"},
    {"\xF0\x82\x96\x91", "", nullptr, "U+2591 (light shade, B0h) in four bytes"},
    {"\xE2\x96\x91", "00B0", "\xB0", "U+2591 as it is"},
};

std::string words(const std::vector<InputItem>& items) {
    std::string s;
    for (const InputItem& it : items) {
        char b[16];
        std::snprintf(b, sizeof b, it.kind == INPUT_KEY ? "%04X " : "item ", it.key);
        s += b;
    }
    if (!s.empty()) s.pop_back();
    return s;
}

std::vector<InputItem> feed(TermInput& in, const std::string& bytes) {
    std::vector<InputItem> out;
    term_input_feed(in, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, out);
    term_input_quiet(in, TERM_PASTE_WAIT_MS, 0, out);
    return out;
}

TEST(Utf8Forms, TypedTheLongerFormsAreNoKeys) {
    for (const FormCase& c : FORMS) {
        TermInput in;
        // A letter after it: what follows a refused form is typed as ever.
        std::string want = *c.typed ? std::string(c.typed) + " 1E61" : "1E61";
        EXPECT_EQ(words(feed(in, std::string(c.bytes) + "a")), want) << c.note;
    }
}

TEST(Utf8Forms, PastedTheLongerFormsAreLeftOutAndNoted) {
    for (const FormCase& c : FORMS) {
        TermInput in;
        std::vector<InputItem> out = feed(in, std::string("\x1b[200~x") + c.bytes + "y\x1b[201~");
        ASSERT_EQ(out.size(), 1u) << c.note;
        ASSERT_EQ(out[0].kind, INPUT_PASTE) << c.note;
        ASSERT_EQ(in.pastes.size(), 1u) << c.note;
        bool kept = c.read && c.read[0] != '\xFE';  // a character of the code page
        EXPECT_EQ(in.pastes.front().text, kept ? std::string("x") + c.read + "y" : "xy") << c.note;
        // The UTF-8 text keeps every character, and leaves out what is none.
        EXPECT_EQ(in.pastes.front().utf8, std::string("x") + (c.read ? c.bytes : "") + "y") << c.note;
        EXPECT_EQ(in.pastes.front().utf8lacked, c.read == nullptr) << c.note;
        EXPECT_EQ(out[0].cond, kept ? 0 : 1) << "noted as left out: " << c.note;
    }
    // The paste on its own, as the edit box takes it.
    PasteText p;
    paste_add(p, std::string("Z\xE0\x81\x81"));
    EXPECT_EQ(p.text, "Z");
    EXPECT_TRUE(p.lacked);
}

TEST(Utf8Forms, AProgramsTextWithALongerFormIsCodePage437) {
    for (const FormCase& c : FORMS) {
        // Beside a letter in UTF-8: the whole text is read one way or the other.
        std::string text = std::string("Caf\xC3\xA9 ") + c.bytes;
        std::string want = c.read ? std::string("Caf\x82 ") + c.read : text;
        EXPECT_EQ(utf8_to_cp437(std::string_view(text)), want) << c.note;
        char out[32];
        EXPECT_EQ(utf8_to_cp437(text.c_str(), out, sizeof out), want.size()) << c.note;
        EXPECT_EQ(std::string(out), want) << c.note;
    }
}

}  // namespace
