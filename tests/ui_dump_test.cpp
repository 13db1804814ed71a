// The diagnostic dumps: class list, template initialisers and full records,
// with pointers printed whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/ui_fixture.h"

using namespace velm;

namespace {

// Gives the digits without a leading 0x, because the class list prints the bare address and the
// other dumps put the 0x in front themselves.
std::string hex(const void* p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
    return buf;
}

struct Dump : UiTest {
    // The mode is passed on by address, and taking it by value gives each call its own copy. Only
    // one capture of stdout can run at a time, so it has to be fetched before the next one starts.
    std::string dump(Window* w, uint16_t mode) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(dump_window(w, &mode), 0);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(Dump, ClassList) {
    Window* button = create_window(nullptr, 0, 0, 0, 9, "OK", -1, CLASS_BUTTON, 1, -1, 0, 0, nullptr, nullptr,
                                   recording_handler);
    EXPECT_EQ(dump(button, DUMP_CLASSES), hex(button) + "(CLASS_BUTTON)\n");
    EXPECT_EQ(dump(button, DUMP_CLASSES | DUMP_TEMPLATE), hex(button) + "(CLASS_BUTTON)\n") << "class list wins";
    // Ids without a name of their own, below and above CLASS_USER, all print as the same fixed
    // text, so the dump does not tell them apart.
    for (uint16_t id : {uint16_t{20}, uint16_t{300}}) {
        Window* w = create_window(nullptr, 0, 0, 0, 0, "", -1, id, 1, -1, 0, 0, nullptr, nullptr, recording_handler);
        EXPECT_EQ(dump(w, DUMP_CLASSES), hex(w) + "(CLASS_USER+x)\n") << id;
    }
}

TEST_F(Dump, TemplateInitialiser) {
    const uint16_t attrs[4] = {0x70, 0x07, 0x7F, 0x78};
    struct Case {
        uint16_t idclass;
        const char* classtext;
    };
    const Case cases[] = {{CLASS_STATICTEXT, "CLASS_STATICTEXT"}, {258, "CLASS_2"}, {CLASS_USER, "CLASS_USER"}};
    for (const Case& c : cases) {
        Window* w = create_window(nullptr, 3, 4, 5, 13, "&Name", 8, c.idclass, 12, -1, 0x8000, FLAG_CHILD | FLAG_NOTAB,
                                  attrs, nullptr, recording_handler);
        // The corners turn into a size: rows 3 to 5 are 3 rows and columns 4 to 13 are 10 columns.
        // The length 8 becomes 9 with the terminator. The four attributes are packed with the
        // first in the lowest byte, so 0x70, 0x07, 0x7F, 0x78 give 0x787f0770.
        std::string want = std::string("{ 3,4, 3,10, \"&Name\", 9, ") + c.classtext +
                           ", 12, -1, 0x8000, 0x3, 0x787f0770, 0x78700770, NULL },\n";
        EXPECT_EQ(dump(w, DUMP_TEMPLATE), want) << c.idclass;
    }
}

// A text prints in UTF-8, so a dumped initialiser reads back the same.
TEST_F(Dump, TextsInUtf8) {
    struct Case {
        const char* text;
        int textsize;  // the room: its characters and the zero
    };
    const Case cases[] = {
        {"\xC3\x84rger", 6},                                                     // Ärger: code page 437 has it
        {"\xC5\x81\xC3\xB3\x64\xC5\xBA", 5},                                    // Łódź
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 11},  // Привет 日本語
        {"\xF0\x9F\x99\x82", 2},                                                // 🙂
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Window* w = create_window(nullptr, 0, 0, 0, 9, c.text, -1, CLASS_STATICTEXT, 1, -1, 0, 0, nullptr, nullptr,
                                  recording_handler);
        std::string size = std::to_string(c.textsize);
        EXPECT_EQ(dump(w, DUMP_TEMPLATE).substr(0, 18 + std::strlen(c.text) + size.size()),
                  "{ 0,0, 1,10, \"" + std::string(c.text) + "\", " + size + ",");
        EXPECT_NE(dump(w, 0).find("text: \"" + std::string(c.text) + "\" (" + size + " bytes)"), std::string::npos);
        destroy_window(w);
    }
}

// Texts beyond code page 437 print exactly as set, a double-width or
// decomposed one included, never as the look-alikes the cells hold.
TEST_F(Dump, TextsOfEveryScriptPrintExactly) {
    const char* const texts[] = {
        "\xC5\x81\xC3\xB3" "d\xC5\xBA",                            // Łódź
        "\xC3\x98" "deg\xC3\xA5rd",                                // Ødegård: its look-alike is Φ
        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",  // Привет 日本語
        "Zo\xC3\xAB \xF0\x9F\x99\x82",                             // Zoë 🙂
    };
    for (const char* t : texts) {
        Window* w = create_window(nullptr, 0, 0, 0, 19, t, -1, CLASS_STATICTEXT, 1, -1, 0, 0, nullptr, nullptr,
                                  recording_handler);
        EXPECT_NE(dump(w, DUMP_TEMPLATE).find(std::string(", \"") + t + "\", "), std::string::npos) << t;
        EXPECT_NE(dump(w, 0).find(std::string("text: \"") + t + "\" ("), std::string::npos) << t;
    }
}

TEST_F(Dump, FullRecord) {
    Window* top = make(nullptr, {2, 3, 10, 40}, 0, recording_handler, "Top", 7);
    Window* w = create_window(top, 1, 2, 1, 9, "Hi", -1, 300, -1, 4, 0x12, FLAG_CHILD, nullptr, nullptr,
                              recording_handler);
    // The window was made last, so next is 0 and prev is its parent. The id -1 prints as its 16
    // bits, 0xffff, and the client rectangle counts from 0, so columns 2 to 9 become 0 to 7.
    std::string want = "window, next, prev, parent, child: 0x" + hex(w) + ", 0x0, 0x" + hex(top) + ", 0x" +
                       hex(top) + ", 0x0\n" +
                       "rectwin: (1,2)-(1,9), rectclient: (0,0)-(0,7)\n"
                       "text: \"Hi\" (3 bytes) CLASS_USER+x\n"
                       "idclass: 0x12c, idwin: 0xffff, style: 0x12, flags: 0x1\n"
                       "attr: 0x70,0x7,0x70,0x78, msghandler: 0x" +
                       hex(reinterpret_cast<void*>(recording_handler)) + "\n\n";
    EXPECT_EQ(dump(w, 0), want);
    // A pointer is printed whole, not cut to 32 bits.
    EXPECT_NE(dump(top, 0).find(hex(top) + ", 0x" + hex(w)), std::string::npos);
}

TEST_F(Dump, WindowList) {
    Window* a = make(nullptr, {0, 0, 0, 0}, 0);
    Window* b = create_window(nullptr, 0, 0, 0, 0, "", -1, CLASS_LINE, -1, -1, 0, 0, nullptr, nullptr, nullptr);
    testing::internal::CaptureStdout();
    // A null start means the head of the list. The heading names the head even when the listing
    // begins further on, as it does for b below.
    dump_window_list(nullptr, DUMP_CLASSES);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Window list: (head=" + hex(a) + ", start=" + hex(a) + ")\n" +
                                                          hex(a) + "(CLASS_USER+x)\n" + hex(b) + "(CLASS_LINE)\n\n");
    testing::internal::CaptureStdout();
    dump_window_list(b, DUMP_CLASSES);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Window list: (head=" + hex(a) + ", start=" + hex(b) + ")\n" + hex(b) + "(CLASS_LINE)\n\n");
}

TEST_F(Dump, Item) {
    int x = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(dump_item(&x), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "item=0x" + hex(&x) + "\n");
}

// Values without a name must stay readable: an unknown message keeps its number, 258 shows its
// distance from CLASS_USER, and flag bits left over are added in hex.
TEST(Names, OfConstants) {
    EXPECT_EQ(msg_name(MSG_PAINT), "MSG_PAINT");
    EXPECT_EQ(msg_name(11), "MSG_11");
    EXPECT_EQ(class_name(CLASS_LISTBOX), "CLASS_LISTBOX");
    EXPECT_EQ(class_name(258), "CLASS_USER+2");
    EXPECT_EQ(state_names(STATE_ENABLED | STATE_PRESSED), "STATE_ENABLED|STATE_PRESSED");
    EXPECT_EQ(state_names(0), "0");
    EXPECT_EQ(flag_names(FLAG_CHILD | 0x40), "FLAG_CHILD|0x0040");
}

}  // namespace
