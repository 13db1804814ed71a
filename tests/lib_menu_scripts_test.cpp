// Menus with item texts of any script: shown exactly, and their hot letters
// answered typed in either case.
#include <gtest/gtest.h>

#include <string>

#include "testkit/testkit.h"
#include "ui/controls/controls.h"

using namespace velm;

namespace {

constexpr int16_t LIVE = 1, CITY = 2, SUMMER = 3, YES = 4;

constexpr MenuItem menu[] = {
    {"&\xD0\x96\xD0\xB8\xD1\x82\xD1\x8C", LIVE, nullptr, 0, 0, nullptr},  // &Жить
    {"&\xC5\x81\xC3\xB3\x64\xC5\xBA", CITY, nullptr, 0, 0, nullptr},      // &Łódź
    {"&\xC3\x89t\xC3\xA9", SUMMER, nullptr, 0, 0, nullptr},               // &Été
    {"&Yes", YES, nullptr, 0, 0, nullptr},
    {},
};

TEST(MenuScripts, ItemsAnswerTheirLettersTypedInEitherCase) {
    struct Case {
        const char* typed;
        int16_t want;
    };
    const Case cases[] = {
        {"\xD0\xB6", LIVE}, {"\xD0\x96", LIVE},      // ж Ж
        {"\xC5\x82", CITY}, {"\xC5\x81", CITY},      // ł Ł
        {"\xC3\xA9", SUMMER}, {"\xC3\x89", SUMMER},  // é É
        {"Y", YES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TestMachine m;
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
        when_quiet(m, [&] {
            // Shown exactly, the hot letter's mark left out.
            EXPECT_EQ(find_text(m, "\xD0\x96\xD0\xB8\xD1\x82\xD1\x8C").row, 6);
            EXPECT_EQ(find_text(m, "\xC5\x81\xC3\xB3\x64\xC5\xBA").row, 7);
            type_text(m, c.typed);
        });
        EXPECT_EQ(popup_menu(menu, 5, 10), c.want);
        ui_stop();
    }
}

}  // namespace
