// The character typed with a key reaches the handler (typed_char) through
// the PC's keyboard buffer and the event queue, beside the key word and the
// shift byte a 1.02 handler reads; a paste's UTF-8 text reaches
// pasted_text_utf8 as the terminal sent it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "screen/keys.h"
#include "screen/pc.h"
#include "screen/term_input.h"
#include "testkit/testkit.h"
#include "ui/window.h"

using namespace velm;

namespace {

// What the handlers heard: "WORD=U+XXXX" (or "WORD" with no character) per key.
std::vector<std::string> heard;
// Keys whose lparam was other than the shift byte alone.
int badshift = 0;
// A key the recorder sends on to another window while it handles one.
uint16_t sendon = 0;
Window* sendto = nullptr;
std::string after;  // typed_char after the send, as "U+XXXX"

std::string hex(char32_t ch) {
    char b[16];
    std::snprintf(b, sizeof b, "U+%04X", static_cast<unsigned>(ch));
    return b;
}

std::string key_seen(int16_t wparam, char32_t ch) {
    char b[8];
    std::snprintf(b, sizeof b, "%04X", static_cast<uint16_t>(wparam));
    return ch ? std::string(b) + "=" + hex(ch) : std::string(b);
}

int16_t recorder(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg != MSG_KEY) return default_handler(w, msg, wparam, lparam, other);
    heard.push_back(key_seen(wparam, typed_char()));
    if (lparam != bda_byte(BDA_SHIFT)) ++badshift;
    if (sendon && sendto) {
        uint16_t k = sendon;
        sendon = 0;
        send_message(sendto, MSG_KEY, static_cast<int16_t>(k), lparam, nullptr);
        after = hex(typed_char());
    }
    return 1;
}

struct TypedCharTest : ::testing::Test {
    TestMachine m;
    Window* top = nullptr;
    void SetUp() override {
        heard.clear();
        badshift = 0;
        sendon = 0;
        sendto = nullptr;
        after.clear();
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
        top = create_window(nullptr, 2, 2, 10, 40, "", -1, CLASS_WINDOW, 1, -1, 0, 0, nullptr, nullptr, recorder);
        ASSERT_NE(top, nullptr);
        set_focus(top);
        run_until_quiet(m);
    }
    std::string typed(std::string_view text) {
        heard.clear();
        type_text(m, text);
        run_until_quiet(m);
        std::string s;
        for (const std::string& h : heard) s += (s.empty() ? "" : " ") + h;
        return s;
    }
};

TEST_F(TypedCharTest, EveryScriptReachesTheHandlerWithItsWord) {
    struct Case {
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"Łódź Ødegård",
         "FF00=U+0141 00A2=U+00F3 2064=U+0064 FF00=U+017A 3920=U+0020 FF00=U+00D8 2064=U+0064 1265=U+0065 "
         "2267=U+0067 0086=U+00E5 1372=U+0072 2064=U+0064"},
        {"Привет 日本語",
         "FF00=U+041F FF00=U+0440 FF00=U+0438 FF00=U+0432 FF00=U+0435 FF00=U+0442 3920=U+0020 FF00=U+65E5 "
         "FF00=U+672C FF00=U+8A9E"},
        {"Zoë ß 🙂", "2C5A=U+005A 186F=U+006F 0089=U+00EB 3920=U+0020 00E1=U+00DF 3920=U+0020 FF00=U+1F642"},
        {"e\xCC\x81", "1265=U+0065 FF00=U+0301"},
        {"\xC2\xA0\xF4\x8F\xBF\xBF", "00FF=U+00A0 FF00=U+10FFFF"},
        {"a\tb\b\n", "1E61=U+0061 0F09 3062=U+0062 0E08 1C0D"},
        {"\x82\xE1\xDB", "0082=U+00E9 00E1=U+00DF 00DB=U+2588"},  // not UTF-8: code page 437 bytes
        {"x\xC2\x85y", "2D78=U+0078 FF00 1579=U+0079"},           // a C1 control carries no character
    };
    for (const Case& c : cases) EXPECT_EQ(typed(c.text), c.want) << c.text;
    EXPECT_EQ(badshift, 0) << "lparam is the shift byte and nothing more";
    EXPECT_EQ(typed_char(), 0u) << "no key is handled now";
}

TEST_F(TypedCharTest, TheShiftByteStaysAloneInLparam) {
    // Insert on sets the top bit of the shift byte: a character kept in
    // lparam's spare bits would show right beside it.
    press_key(m, KEY_INSERT);
    EXPECT_EQ(typed("Ł"), "5200 FF00=U+0141");
    EXPECT_EQ(bda_byte(BDA_SHIFT) & SHIFT_INSERT, SHIFT_INSERT);
    EXPECT_EQ(badshift, 0);
}

TEST_F(TypedCharTest, TheDecodersKeysReachTheHandler) {
    const std::string bytes = "\xC3\x98\xE2\x98\xBA\x1b[A\xF0\x9F\x99\x82q";
    TermInput in;
    std::vector<InputItem> items;
    term_input_feed(in, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, items);
    for (const InputItem& it : items) m.dev.key_at(m.dev.clock, it.key, it.ch);
    run_until_quiet(m);
    EXPECT_EQ(heard, (std::vector<std::string>{"FF00=U+00D8", "0001=U+263A", "4800", "FF00=U+1F642", "1071=U+0071"}));
}

TEST_F(TypedCharTest, AKeyPassedUpKeepsItsCharacter) {
    Window* child = create_window(top, 1, 1, 1, 10, "", -1, CLASS_WINDOW, 2, -1, 0, FLAG_CHILD, nullptr, nullptr,
                                  default_handler);
    ASSERT_NE(child, nullptr);
    set_focus(child);
    EXPECT_EQ(typed("Ж"), "FF00=U+0416") << "the child passes it to its parent";
}

TEST_F(TypedCharTest, KeysAProgramMakesCarryTheCharacterOfTheirWord) {
    // Sent while another key is handled: the inner handler hears its own
    // key's character, and the outer one its own again afterwards.
    Window* other = create_window(nullptr, 12, 2, 14, 40, "", -1, CLASS_WINDOW, 3, -1, 0, 0, nullptr, nullptr,
                                  recorder);
    sendto = other;
    sendon = key_char('q');
    EXPECT_EQ(typed("Ø"), "FF00=U+00D8 1071=U+0071");
    EXPECT_EQ(after, "U+00D8");
    heard.clear();
    post_event(nullptr, MSG_KEY, static_cast<int16_t>(key_char('\x82')), 0, nullptr);
    post_event(nullptr, MSG_KEY, static_cast<int16_t>(KEY_NOCHAR), 0, nullptr);
    post_event(top, MSG_KEY, static_cast<int16_t>(KEY_ENTER), 0, nullptr);
    run_until_quiet(m);
    EXPECT_EQ(heard, (std::vector<std::string>{"0082=U+00E9", "FF00", "1C0D"}));
    heard.clear();
    send_message(top, MSG_KEY, static_cast<int16_t>(key_char('z')), 0, nullptr);
    EXPECT_EQ(heard, std::vector<std::string>{"2C7A=U+007A"});
}

TEST_F(TypedCharTest, AnEventTakenAndDispatchedLaterKeepsItsCharacter) {
    type_text(m, "ğ");
    while (!event_pending()) poll_input();
    Event e;
    take_event(&e);
    EXPECT_EQ(e.keychar, U'ğ');
    EXPECT_EQ(e.lparam, bda_byte(BDA_SHIFT));
    type_text(m, "ж");
    run_until_quiet(m);
    dispatch_event(&e);
    EXPECT_EQ(heard, (std::vector<std::string>{"FF00=U+0436", "FF00=U+011F"}));
}

// The last paste a handler heard.
struct Heard {
    std::string utf8, cp437;
    bool lacked = false;
    int16_t wparam = -1;
};
Heard pasted;

int16_t paste_recorder(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg != MSG_PASTE) return default_handler(w, msg, wparam, lparam, other);
    pasted.utf8 = pasted_text_utf8(&pasted.lacked);
    pasted.cp437 = pasted_text();
    pasted.wparam = wparam;
    return 1;
}

TEST(TypedCharPaste, APastesUtf8TextIsKeptExactly) {
    struct Case {
        const char* bytes;
        const char* utf8;
        const char* cp437;
        int16_t wparam;  // 1: left out of the code page 437 text
        bool lacked;     // left out even of the UTF-8 one
    };
    const Case cases[] = {
        {"Łódź Ødegård", "Łódź Ødegård", "\xA2" "d deg" "\x86" "rd", 1, false},
        {"Привет\n日本語\t🙂", "Привет 日本語 🙂", "  ", 1, false},
        {"Zoë ß", "Zoë ß", "Zo\x89 \xE1", 0, false},
        {"e\xCC\x81\r\nx\xC2\x85\x7Fy", "e\xCC\x81 xy", "e xy", 1, false},
        {"a\xC3(b", "a(b", "a(b", 1, true},
        {"", "", "", 0, false},
    };
    for (bool scripted : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.bytes) + (scripted ? " (scripted)" : " (paced)"));
            TestMachine m;
            ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
            Window* w = create_window(nullptr, 2, 2, 10, 40, "", -1, CLASS_WINDOW, 1, -1, 0, 0, nullptr, nullptr,
                                      paste_recorder);
            set_focus(w);
            pasted = Heard{};
            if (scripted) m.dev.paste(c.bytes);
            else paste_text(m, c.bytes);
            run_until_quiet(m);
            EXPECT_EQ(pasted.utf8, c.utf8);
            EXPECT_EQ(pasted.cp437, c.cp437);
            EXPECT_EQ(pasted.wparam, c.wparam);
            EXPECT_EQ(pasted.lacked, c.lacked);
            ui_stop();
        }
    }
}

}  // namespace
