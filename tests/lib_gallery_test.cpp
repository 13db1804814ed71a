// The gallery's dialog on the memory device: reading texts as UTF-8 shows
// every page of a session exactly as reading them byte for byte did, a
// name typed in UTF-8 comes back in UTF-8, and its menus act.
#include <gtest/gtest.h>

#include "screen/draw.h"

#include <string>
#include <vector>

#include "gallery/gallery.h"
#include "screen/cp437.h"
#include "testkit/testkit.h"
#include "ui/controls/controls.h"

using namespace velm;

namespace {

struct Page {
    int64_t at;
    std::vector<uint8_t> cells;
    bool operator==(const Page&) const = default;
};

// The name field's cells on the screen.
constexpr int NAME_ROW = 4, NAME_LEFT = 19, NAME_WIDTH = 22;

// Every control of the dialog used once, by keys and by the mouse.
std::vector<Page> session(bool utf8) {
    std::vector<Page> pages;
    {
        TestMachine m;
        utf8_texts = utf8;  // the fresh machine reads texts as UTF-8
        m.dev.on_show = [&](MemoryDevice& d) {
            if (pages.empty() || pages.back().cells != d.cells) pages.push_back({d.clock, d.cells});
        };
        EXPECT_EQ(ui_start(UI_BACKGROUND), 0);
        show_help();
        when_quiet(m, [&] {
            type_text(m, "Ada\tpw12");
            press_keys(m, {key_alt('t'), key_alt('h'), key_alt('f'), KEY_END, KEY_HOME, KEY_DOWN, key_alt('d')});
        });
        when_quiet(m, [&] {
            click_at(m, find_text(m, "Easy"));
            click_at(m, find_text(m, "Fig"));
            press_keys(m, {key_char('p'), key_char('p')});
        });
        when_quiet(m, [&] { click_at(m, find_text(m, "Cancel")); });
        Choice c = run_gallery();
        EXPECT_EQ(c.result, ID_CANCEL);
        EXPECT_EQ(c.name, "Ada");
        EXPECT_EQ(c.fruit, "Peach");
        run_until_quiet(m);
    }
    utf8_texts = true;
    return pages;
}

TEST(GalleryDialog, ReadingTextsAsUtf8ChangesNoPage) {
    std::vector<Page> bytes = session(false);
    std::vector<Page> utf8 = session(true);
    ASSERT_GT(bytes.size(), 10u);
    ASSERT_EQ(bytes.size(), utf8.size());
    for (size_t i = 0; i < bytes.size(); ++i) EXPECT_TRUE(bytes[i] == utf8[i]) << "page " << i << " at " << utf8[i].at;
}

TEST(GalleryDialog, ANameTypedInUtf8ComesBackInUtf8) {
    const std::string name = "Jos\xC3\xA9 M\xC3\xBCller Zo\xC3\xAB Stra\xC3\x9F" "e";  // José Müller Zoë Straße
    TestMachine m;
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    when_quiet(m, [&] {
        type_text(m, name);
        press_key(m, KEY_HOME);
    });
    when_quiet(m, [&] {
        EXPECT_EQ(shown_text_utf8(m, NAME_ROW, NAME_LEFT, NAME_WIDTH), name);
        EXPECT_EQ(shown_text(m, NAME_ROW, NAME_LEFT, NAME_WIDTH), "Jos\x82 M\x81ller Zo\x89 Stra\xE1" "e");
        type_text(m, "\xE2\x82\xAC");  // the euro sign, not in code page 437, over the J
    });
    const std::string euro = "\xE2\x82\xAC" + name.substr(1);
    when_quiet(m, [&] {
        EXPECT_EQ(bells(m), 0);
        EXPECT_EQ(cell_text(NAME_ROW, NAME_LEFT), "\xE2\x82\xAC");
        EXPECT_EQ(shown_text_utf8(m, NAME_ROW, NAME_LEFT + 1, NAME_WIDTH - 1), name.substr(1));
        press_key(m, KEY_ENTER);
    });
    Choice c = run_gallery();
    EXPECT_EQ(c.result, ID_OK);
    EXPECT_EQ(c.name, euro);
}

// Every script typed into the name field shows as typed, a double-width
// character in two cells, and comes back exactly.
TEST(GalleryDialog, ANameOfEveryScriptComesBackExactly) {
    // Łódź Привет 日本語: 18 cells of the field's 22.
    const std::string name = "\xC5\x81\xC3\xB3" "d\xC5\xBA \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
                             "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
    TestMachine m;
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    when_quiet(m, [&] { type_text(m, name); });
    when_quiet(m, [&] {
        EXPECT_EQ(shown_text_utf8(m, NAME_ROW, NAME_LEFT, NAME_WIDTH), name + "    ");
        EXPECT_EQ(find_text(m, "\xE6\x97\xA5").col, NAME_LEFT + 12);
        EXPECT_EQ(bells(m), 0);
        press_key(m, KEY_ENTER);
    });
    Choice c = run_gallery();
    EXPECT_EQ(c.result, ID_OK);
    EXPECT_EQ(c.name, name);
    EXPECT_EQ(c.level, "Normal");
}

// File's Reset puts every control back as it started, the list's pop-up
// moves it, Help's About shows its box, and Quit (its key or its hint)
// ends the dialog as Cancel does.
TEST(GalleryDialog, ItsMenusAct) {
    for (bool byhint : {false, true}) {
        SCOPED_TRACE(byhint ? "the hint" : "Alt+X");
        TestMachine m;
        ASSERT_EQ(ui_start(UI_BACKGROUND | UI_MENUBAR | UI_STATUSBAR), 0);
        show_help();
        std::string start;
        Point banana{};
        when_quiet(m, [&] {
            start = shown_screen(m);
            EXPECT_EQ(find_text(m, "F10 Menu  Alt+X Quit  Tab next").row, 24);
            type_text(m, "Ada\tpw");
            press_keys(m, {key_alt('t'), key_alt('h'), key_alt('d'), key_alt('f'), KEY_END});
        });
        when_quiet(m, [&] {
            EXPECT_NE(shown_screen(m), start);
            choose_menu(m, "File", "Reset");
        });
        when_quiet(m, [&] {
            EXPECT_EQ(shown_screen(m), start) << "every control as it started";
            banana = find_text(m, "Banana");
            right_click_at(m, banana);
        });
        when_quiet(m, [&] {
            EXPECT_EQ(find_text(m, "First").row, banana.row + 1) << "the pop-up's corner at the click";
            click_at(m, find_text(m, "Last"));
        });
        when_quiet(m, [&] {
            EXPECT_NE(find_text(m, "Strawberry").row, -1);
            choose_menu(m, "Help", "About");
        });
        when_quiet(m, [&] {
            EXPECT_NE(find_text(m, "Every control of the velm library in one dialog.").row, -1);
            EXPECT_NE(find_text(m, "About").row, -1);
            press_key(m, KEY_ESC);
        });
        when_quiet(m, [&] {
            EXPECT_EQ(find_text(m, "Every control").row, -1);
            if (byhint)
                click_at(m, find_text(m, "Alt+X Quit"));
            else
                press_key(m, key_alt('x'));
        });
        Choice c = run_gallery();
        EXPECT_EQ(c.result, ID_CANCEL);
        EXPECT_EQ(c.name, "");
        EXPECT_EQ(c.password, "");
        EXPECT_TRUE(c.sound);
        EXPECT_FALSE(c.tips);
        EXPECT_EQ(c.level, "Normal");
        EXPECT_EQ(c.percent, 0);
        EXPECT_EQ(c.fruit, "Strawberry");
    }
}

}  // namespace
