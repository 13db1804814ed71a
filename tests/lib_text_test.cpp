// Texts through the library: a program's UTF-8 read as code page 437 codes
// (and bytes outside UTF-8 kept as codes), drawn and laid out in cells, the
// hot-key rule on the converted text, texts given back as UTF-8; every code
// typed into an edit box, through the terminal's decoder and through the
// kit, comes back as it was typed; letter case and the first-letter search
// over the accented pairs; a character the code page lacks rings the bell.
#include <gtest/gtest.h>

#include "screen/unicode.h"

#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/term_input.h"
#include "testkit/testkit.h"
#include "ui/controls/controls.h"

using namespace velm;

namespace {

// cp437_utf8 returns how many bytes it wrote, and the string is built from that count, so the
// buffer needs no end mark. Three bytes hold the longest form, such as E2 96 88 for the full
// block.
std::string glyph(uint8_t code) {
    char out[3];
    return std::string(out, cp437_utf8(code, out));
}

TEST(TextCodes, Utf8InCodesOut) {
    struct Case {
        const char* text;
        const char* codes;
        const char* what;
    };
    // The rows fall into two kinds. Valid UTF-8 becomes one code per character, with 0xFE where
    // the code page has none. A single malformed sequence makes the whole text count as codes: in
    // "Caf\xC3\xA9 \xDB" the pair C3 A9 would give 0x82 alone, but the final DB has no follower,
    // so C3 and A9 stay two codes.
    const Case cases[] = {
        {"Caf\xC3\xA9", "Caf\x82", "two-byte letter"},
        {"\xC3\x87\xC3\xBF", "\x80\x98", "the first and last letters of the upper half"},
        {"\xE2\x96\x91\xE2\x96\x88", "\xB0\xDB", "three-byte shade and block"},
        {"\xE2\x98\xBA\xE2\x96\xBC", "\x01\x1F", "the symbols of the low codes"},
        {"\xCE\xB2\xE2\x84\xA6", "\xE1\xEA", "alternate glyphs: beta, ohm"},
        {"\xE2\x82\xAC" "5", "\xFE" "5", "euro: one replacement cell"},
        {"\xF0\x9F\x98\x80", "\xFE", "a four-byte character: one cell"},
        {"\xC2\x85", "\xFE", "a C1 control: no code"},
        {"\xC9\xCD\xBB", "\xC9\xCD\xBB", "code page 437 box parts: not UTF-8, kept"},
        {"\xDA\xC4\xBF", "\xDA\xC4\xBF", "kept whole, though its last two bytes alone are UTF-8"},
        {"Caf\xC3\xA9 \xDB", "Caf\xC3\xA9 \xDB", "one byte outside UTF-8: code page 437 throughout"},
        {"\xC3(", "\xC3(", "a lead byte without its follower"},
        {"ab\xE2\x82", "ab\xE2\x82", "cut off at the end"},
        {"\xC0\x80", "\xC0\x80", "overlong"},
        {"\xED\xA0\x80", "\xED\xA0\x80", "a surrogate"},
        {"\x80\xBF", "\x80\xBF", "stray followers"},
        {"a\nb\t&&", "a\nb\t&&", "ASCII, controls included, stays"},
    };
    // Both forms of the call must agree: one returns a string, the other fills a buffer and
    // returns the number of codes, not of UTF-8 bytes.
    for (const Case& c : cases) {
        EXPECT_EQ(utf8_to_cp437(std::string_view(c.text)), c.codes) << c.what;
        char out[32];
        EXPECT_EQ(utf8_to_cp437(c.text, out, sizeof out), std::string(c.codes).size()) << c.what;
        EXPECT_EQ(std::string(out), c.codes) << c.what;
    }
}

TEST(TextCodes, EveryCodeGoesOutAndBackIn) {
    // Zero is left out because it cannot make the round trip: it would end the C string passed
    // below, and it is drawn as a blank, which reads back as 0x20.
    for (int code = 1; code < 256; ++code) {
        std::string one(1, static_cast<char>(code));
        std::string out = cp437_to_utf8(one);
        EXPECT_EQ(out, glyph(static_cast<uint8_t>(code))) << "code " << code;
        EXPECT_EQ(utf8_to_cp437(out), one) << "code " << code;
        char buf[8];
        EXPECT_EQ(cp437_to_utf8(one.c_str(), buf, sizeof buf), out.size());
        EXPECT_EQ(std::string(buf), out);
    }
    // The length is given because a view made from the bare literal would stop at the zero and be
    // empty.
    EXPECT_EQ(cp437_to_utf8(std::string_view("\0", 1)), " ") << "a zero cell reads as a blank";
}

TEST(TextCodes, BuffersTooSmallHoldWholeCharactersOnly) {
    // The buffer starts full of x, so a missing end mark would show as extra letters in the
    // comparisons below.
    char out[8] = "xxxxxxx";
    // The size includes the end mark, and the result is the length the whole text would need. Here
    // four codes are needed, and a size of 3 holds two of them and the zero.
    EXPECT_EQ(utf8_to_cp437("K\xC3\xA4se", out, 3), 4u);
    EXPECT_EQ(std::string(out), "K\x84");
    EXPECT_EQ(cp437_to_utf8("K\x84se", out, 3), 5u);
    EXPECT_EQ(std::string(out), "K") << "the two bytes of the a umlaut do not fit";
    // One more byte is enough: K, the two bytes of the letter and the end mark make 4. The result
    // stays 5, the full UTF-8 length, so a caller can tell that the text was cut.
    EXPECT_EQ(cp437_to_utf8("K\x84se", out, 4), 5u);
    EXPECT_EQ(std::string(out), "K\xC3\xA4");
    EXPECT_EQ(utf8_to_cp437("abc", nullptr, 0), 3u) << "size 0 writes nothing and counts";
}

TEST(TextCodes, ByteForByteWhenSwitchedOff) {
    // The switch outlives this test, so it is set back before the result is checked. Left off, it
    // would stop the conversion in later tests of the same process.
    utf8_texts = false;
    std::string codes = utf8_to_cp437(std::string_view("Caf\xC3\xA9"));
    utf8_texts = true;
    EXPECT_EQ(codes, "Caf\xC3\xA9");
}

TEST(TextCodes, CaseOverEveryCode) {
    // Each pair is the small letter, then the capital. Codes outside these pairs and A-Z must come
    // back unchanged from both functions.
    const std::vector<std::pair<uint8_t, uint8_t>> pairs = {
        {0x82, 0x90}, {0x81, 0x9A}, {0x94, 0x99}, {0x84, 0x8E},  // é É, ü Ü, ö Ö, ä Ä
        {0x86, 0x8F}, {0x91, 0x92}, {0x87, 0x80}, {0xA4, 0xA5},  // å Å, æ Æ, ç Ç, ñ Ñ
    };
    for (int code = 0; code < 256; ++code) {
        // Both answers start as the code itself and are replaced where a rule applies. For 0x90
        // the pair gives lower 0x82 and leaves upper at 0x90.
        uint8_t c = static_cast<uint8_t>(code), lower = c, upper = c;
        if (c >= 'A' && c <= 'Z') lower = static_cast<uint8_t>(c + 32);
        if (c >= 'a' && c <= 'z') upper = static_cast<uint8_t>(c - 32);
        for (auto [l, u] : pairs) {
            if (c == u) lower = l;
            if (c == l) upper = u;
        }
        EXPECT_EQ(cp437_lower(c), lower) << "code " << code;
        EXPECT_EQ(cp437_upper(c), upper) << "code " << code;
    }
}

// A dialog with one edit box of room for 250 characters.
struct Field : ::testing::Test {
    TestMachine m;
    Window* top = nullptr;
    // Both pointers are null until open() sets them, and a second open() after ui_stop() replaces
    // them.
    Window* field = nullptr;

    // Starts the interface itself, so ui_stop() must run before it is called again on the same
    // fixture. It returns void because the ASSERT macros leave a function without a value.
    void open(uint16_t style = 0, const char* text = "") {
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
        // The empty last entry ends the list. The edit box's place counts from its parent, and its
        // 250 is room for typing, not the length of the starting text.
        const WindowTemplate t[] = {
            {2, 2, 8, 60, "", -1, CLASS_WINDOW, 1, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
            {2, 2, 1, 40, text, 250, CLASS_EDITBOX, 10, -1, style, FLAG_CHILD, 0, 0, nullptr},
            {},
        };
        top = create_from_template(t);
        ASSERT_NE(top, nullptr);
        field = find_window_by_id(top, 10);
        run_until_quiet(m);
    }
    // Empties the box between codes, so that what is read back next comes from one code typed one
    // way.
    void clear() {
        set_window_text(top, 10, "");
        send_message(field, MSG_SETFOCUS, 0, 0, nullptr);
    }
    // The words the terminal's decoder makes of bytes.
    static std::vector<uint16_t> decoded(const std::string& bytes) {
        // A new decoder for each call keeps an unfinished sequence in one text from joining the
        // bytes of the next.
        TermInput in;
        std::vector<InputItem> items;
        term_input_feed(in, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, items);
        std::vector<uint16_t> words;
        for (const InputItem& it : items)
            if (it.kind == INPUT_KEY) words.push_back(it.key);
        return words;
    }
};

TEST_F(Field, EveryUpperCodeTypedComesBackAsTyped) {
    open();
    // Each code goes in twice by separate routes, with the box cleared before each, so a failure
    // names the route that lost it.
    for (int code = 0x80; code < 0x100; ++code) {
        std::string typed = glyph(static_cast<uint8_t>(code));
        clear();
        for (uint16_t k : decoded(typed)) press_key(m, k);
        run_until_quiet(m);
        EXPECT_EQ(get_window_text_utf8(field), typed) << "code " << code << " through the terminal's decoder";
        clear();
        type_text(m, typed);
        run_until_quiet(m);
        EXPECT_EQ(get_window_text_utf8(field), typed) << "code " << code << " through type_text";
    }
    // A refused character rings, so a count of zero over both routes shows that none of the 128
    // codes was turned away.
    EXPECT_EQ(bells(m), 0);
}

TEST_F(Field, ACharacterTheCodePageLacksIsKept) {
    open(0, "Stra\xC3\x9F" "e");
    // Euro, g breve, a CJK sun; O slash, o slash, beta: alternates of Phi,
    // phi and sharp s, once kept as those.
    for (const char* lacking :
         {"\xE2\x82\xAC", "\xC4\x9F", "\xE6\x97\xA5", "\xC3\x98", "\xC3\xB8", "\xCE\xB2"}) {
        SCOPED_TRACE(lacking);
        set_window_text(top, 10, "Stra\xC3\x9F" "e");
        send_message(field, MSG_SETFOCUS, 0, 0, nullptr);
        int before = bells(m);
        std::vector<uint16_t> words = decoded(lacking);
        ASSERT_EQ(words, std::vector<uint16_t>{KEY_NOCHAR});
        press_key(m, words[0]);  // the word alone, no character with it
        run_until_quiet(m);
        EXPECT_EQ(bells(m), before + 1);
        EXPECT_EQ(get_edit_state(field).selend, 6) << "the selection stands";
        type_text(m, lacking);
        run_until_quiet(m);
        EXPECT_EQ(bells(m), before + 1);
        EXPECT_EQ(get_window_text_utf8(field), lacking) << "typed over the selection";
    }
}

// Every printable code typed into a field of each case style: its letter
// folds by Unicode and is kept exactly; the codes show what code page 437
// has of the result (a square where it lacks the other case, as for ó).
TEST_F(Field, CaseStylesFoldTheAccentedLetters) {
    for (uint16_t style : {ES_UPPER, ES_LOWER}) {
        SCOPED_TRACE(style == ES_UPPER ? "ES_UPPER" : "ES_LOWER");
        open(style);
        std::string exact, codes;
        for (int code = 0x20; code < 0x100; ++code) {
            char32_t c = cp437_glyph(static_cast<uint8_t>(code));
            c = style == ES_UPPER ? unicode_upper(c) : unicode_lower(c);
            utf8_append(exact, c);
            int back = cp437_from_unicode(c);
            codes += static_cast<char>(back < 0 ? CP437_MISSING : back);
            press_key(m, make_key(0, static_cast<uint8_t>(code)));  // as typed with Alt and the keypad
        }
        run_until_quiet(m);
        EXPECT_EQ(get_window_text_utf8(field), exact) << "every printable code kept, folded";
        EXPECT_EQ(std::string(get_window_text(field)), codes);
        ui_stop();
    }
    // The pairs spelled out, the code page's own and beyond it.
    struct Pair {
        const char* typed;
        uint16_t style;
        const char* kept;
    };
    const Pair pairs[] = {
        {"\xC3\xA9", ES_UPPER, "\xC3\x89"},            // é É, both in the code page
        {"\xC3\xB3", ES_UPPER, "\xC3\x93"},            // ó Ó, Ó beyond it
        {"\xCF\x83", ES_UPPER, "\xCE\xA3"},            // σ Σ
        {"\xC5\x82\xC3\xB3" "d\xC5\xBA", ES_UPPER, "\xC5\x81\xC3\x93" "D\xC5\xB9"},  // łódź ŁÓDŹ
        {"\xD0\x96", ES_LOWER, "\xD0\xB6"},            // Ж ж
        {"\xCE\xA9", ES_LOWER, "\xCF\x89"},            // Ω ω
        {"\xC3\x9F", ES_UPPER, "\xE1\xBA\x9E"},        // ß ẞ, the capital Unicode's tables give
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.kept);
        open(p.style);
        type_text(m, p.typed);
        run_until_quiet(m);
        EXPECT_EQ(get_window_text_utf8(field), p.kept);
        ui_stop();
    }
}

constexpr uint16_t LABEL = FLAG_CHILD | FLAG_NOTAB | FLAG_INERT;

// Window texts from templates, a program's calls and drawing.
struct Texts : ::testing::Test {
    TestMachine m;
    void SetUp() override { ASSERT_EQ(ui_start(UI_BACKGROUND), 0); }
};

TEST_F(Texts, WindowTextsAreHeldInCellsAndGivenBackInUtf8) {
    // A size of -1 lets the text set the room. The third text is not valid UTF-8, so its DB bytes
    // are kept as block codes.
    const WindowTemplate t[] = {
        {2, 2, 10, 60, "", -1, CLASS_WINDOW, 1, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
        {2, 2, 1, 12, "&\xC3\x9C" "ber", -1, CLASS_STATICTEXT, 20, -1, 0, LABEL, 0x004E7070, 0, nullptr},
        {4, 2, 1, 12, "\xC3\x84rger", -1, CLASS_EDITBOX, 10, -1, 0, FLAG_CHILD, 0, 0, nullptr},
        {6, 2, 1, 12, "\xDB\xDB old", -1, CLASS_STATICTEXT, 30, -1, 0, LABEL, 0, 0, nullptr},
        {},
    };
    Window* top = create_from_template(t);
    ASSERT_NE(top, nullptr);
    run_until_quiet(m);
    Window* label = find_window_by_id(top, 20);
    Window* edit = find_window_by_id(top, 10);
    EXPECT_EQ(std::string(get_window_text(edit)), "\x8Erger");
    // Five cells and one more make 6. Counted in UTF-8 the text alone is already six bytes, so
    // sizing before conversion would give 7.
    EXPECT_EQ(edit->textsize, 6) << "room for the five characters, as the text's length in cells";
    EXPECT_EQ(get_window_text_utf8(edit), "\xC3\x84rger");
    EXPECT_EQ(get_window_text_utf8(find_window_by_id(top, 30)), "\xE2\x96\x88\xE2\x96\x88 old");
    // The hot-key mark falls on the whole letter: four cells, the first hot.
    EXPECT_EQ(shown_text_utf8(m, 4, 4, 5), "\xC3\x9C" "ber ");
    // The label's place is 2, 2 inside a window at 2, 2, hence screen row 4 and column 4. The &
    // takes no cell, so the map starts with the letter it marks.
    EXPECT_EQ(shown_attr_map(m, 4, 4, 4, {{0x70, '.'}, {0x4E, 'H'}}), "H...");
    EXPECT_EQ(static_cast<uint8_t>(hotkey_char(label)), 0x81) << "the small letter, as A-Z are folded";
    set_window_text(top, 20, "Gr\xC3\xB6\xC3\x9F" "e");
    run_until_quiet(m);
    EXPECT_EQ(shown_text_utf8(m, 4, 4, 5), "Gr\xC3\xB6\xC3\x9F" "e");
    EXPECT_EQ(find_text(m, "Gr\xC3\xB6\xC3\x9F" "e").row, 4) << "find_text reads UTF-8 too";
    EXPECT_EQ(find_text(m, "\xDB\xDB").row, 8) << "and code page 437 bytes";
}

TEST_F(Texts, DrawingCallsLayOutInCells) {
    // "Größe über alles": 16 cells, 19 bytes; a row of 10 holds "Größe über".
    draw_wrapped_text("Gr\xC3\xB6\xC3\x9F" "e \xC3\xBC" "ber alles", Rect{2, 0, 4, 9}, 0x07, 1, 0);
    // The rectangle is five cells wide. One cell leaves four, two on each side, so the letter
    // lands in column 2; two cells leave three, and the odd one goes to the right, so they start
    // in column 1.
    draw_centered_text("\xC3\x84" "\n\xE2\x82\xAC\xE2\x82\xAC", Rect{6, 0, 7, 4}, 0x07, 0);
    put_text(9, 0, "&\xC3\xA9t\xC3\xA9", -1, 0x07, 0x70);
    run_until_quiet(m);
    // Measured in bytes these words are 13 long and would have been split after the first; in
    // cells they fill the row of 10 exactly.
    EXPECT_EQ(shown_text_utf8(m, 2, 0, 10), "Gr\xC3\xB6\xC3\x9F" "e \xC3\xBC" "ber");
    EXPECT_EQ(shown_text_utf8(m, 3, 0, 5), "alles");
    EXPECT_EQ(shown_char(m, 6, 2), 0x8E) << "one cell, centred";
    EXPECT_EQ(shown_text(m, 7, 1, 2), "\xFE\xFE") << "two replacement cells, centred";
    EXPECT_EQ(shown_text(m, 9, 0, 3), "\x82t\x82");
    EXPECT_EQ(shown_attr(m, 9, 0), 0x70);
    // The & marks the hot letter and is not counted, and each two-byte letter counts once.
    EXPECT_EQ(text_width("&\xC3\xA9t\xC3\xA9"), 3);
    EXPECT_EQ(text_width_cp437("\xC3\xA9"), 2) << "codes as they are";
}

TEST_F(Texts, AMessageBoxIsSizedByCells) {
    // 15 cells of text (20 bytes): the box is 4 + 15 + 4 wide inside its frame.
    const char* text = "Gr\xC3\xB6\xC3\x9F" "e: 5 \xE2\x82\xAC \xC3\xBC" "ber";
    when_quiet(m, [&] {
        // Found by the parts around the euro sign: find_text reads the
        // characters drawn, and it is one cell between them either way.
        Point p = find_text(m, "Gr\xC3\xB6\xC3\x9F" "e: 5 ");
        ASSERT_GE(p.row, 0) << shown_screen_utf8(m);
        Point rest = find_text(m, " \xC3\xBC" "ber");
        EXPECT_EQ(rest.row, p.row);
        EXPECT_EQ(rest.col, p.col + 10);
        EXPECT_GE(find_text(m, "Caf\xC3\xA9").row, 0);
        EXPECT_EQ(shown_char(m, p.row, p.col - 4), 0xDB) << "the left frame";
        EXPECT_EQ(shown_char(m, p.row, p.col + 18), 0xDB) << "the right frame";
        EXPECT_EQ(shown_text(m, p.row, p.col - 3, 21).find('\xDB'), std::string::npos);
        press_key(m, KEY_ENTER);
    });
    EXPECT_EQ(message_box("Caf\xC3\xA9", text, button_def(ID_OK), nullptr, nullptr, 0, 0), ID_OK);
}

TEST_F(Texts, AnAccentedHotKeyOfAMessageBoxAnswersToItsLetterTyped) {
    const ButtonDef change{"&\xC3\x84ndern", 50};  // Ändern
    // Both keys must pick the button, since the hot key and the typed code are compared without
    // regard to case: 0x8E folds to 0x84.
    for (uint16_t typed : {uint16_t{0x0084}, uint16_t{0x008E}}) {  // ä, Ä
        when_quiet(m, [&] { press_key(m, typed); });
        EXPECT_EQ(message_box("Datei", "Ge\xC3\xA4ndert.", &change, button_def(ID_NO), nullptr, 1, 0), 50)
            << "key " << typed;
    }
}

TEST_F(Texts, ListItemsInUtf8AndTheFirstLetterSearch) {
    const WindowTemplate t[] = {
        {2, 2, 12, 40, "", -1, CLASS_WINDOW, 1, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
        {1, 1, 8, 20, "", -1, CLASS_LISTBOX, 10, -1, 0, FLAG_CHILD, 0, 0, nullptr},
        {},
    };
    Window* top = create_from_template(t);
    ASSERT_NE(top, nullptr);
    Window* list = find_window_by_id(top, 10);
    listbox_init(list, 8);
    const char* items[] = {"Zebra", "\xC3\x96sterreich", "\xC3\xA4hnlich", "\xC3\x84pfel", "\xDB\xDB"};
    for (const char* text : items) {
        ListItem it{0, 0, 0, text};
        // Index -1 adds at the end, so the items keep the order of the array and Zebra is item 0.
        listbox_insert_item(list, &it, -1);
    }
    run_until_quiet(m);
    EXPECT_EQ(shown_text_utf8(m, 4, 3, 10), "\xC3\x96sterreich");
    EXPECT_EQ(listbox_item_text_utf8(list, 1), "\xC3\x96sterreich");
    EXPECT_EQ(listbox_item_text_utf8(list, 4), "\xE2\x96\x88\xE2\x96\x88") << "code page 437 bytes, given in UTF-8";
    // Index 5 is one past the last item and gives an empty text.
    EXPECT_EQ(listbox_item_text_utf8(list, 5), "");
    struct Step {
        uint16_t key;
        int16_t current;
    };
    // o umlaut small and capital find Österreich; a umlaut walks both of its items.
    for (Step s : {Step{0x0094, 1}, Step{0x0099, 1}, Step{0x0084, 2}, Step{0x008E, 3}, Step{0x0084, 2}}) {
        // Each search starts after the current item and wraps round. From 1, the a umlaut finds 2,
        // its capital moves on to 3, and the next finds 2 again; the o umlaut has one match, so it
        // comes back to 1.
        press_key(m, s.key);
        run_until_quiet(m);
        EXPECT_EQ(get_list_state(list).current, s.current) << "key " << s.key;
    }
}

}  // namespace
