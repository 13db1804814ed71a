// Reading the program's page of video memory (video_buffer, as drawn by the
// primitives) as "text pictures" for tests.
//
//   use_screen();                                   // page 0 of a TestMachine
//   put_text(3, 10, "&Help", -1, 0x70, 0x74);
//   EXPECT_EQ(video_text(3, 10, 4), "Help");
//   EXPECT_EQ(video_attr_map(3, 10, 4, {{0x70, '.'}, {0x74, 'H'}}), "H...");
//
// Characters come back as CP437 bytes; sketch() makes the box, block and
// shade characters readable in a test's expected picture. A cell outside the page is a test
// failure (reported through gtest) and reads as '\0'.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include "testkit/testkit.h"
#include "screen/rect.h"

using namespace velm;

// Points the drawing layer at the active page as the window system's start-up
// would (get_video_state, then set_screen with the mouse flag).
void use_screen(int16_t mouse = 0);

// Fills every cell of the page with ch in attr.
void fill_video(uint8_t ch, uint8_t attr);

uint8_t video_char(int row, int col);
uint8_t video_attr(int row, int col);

// count cells of a row from col; -1 = to the end of the row.
std::string video_text(int row, int col = 0, int count = -1);

// One mark per cell: the mark of the cell's attribute in legend, or '?' for
// an attribute the legend does not name (AttrMark is the test kit's).
std::string video_attr_map(int row, int col, int count, std::initializer_list<AttrMark> legend);

// The rectangle's rows joined with '\n' (characters, or attribute marks).
std::string video_text(const Rect& rect);
std::string video_attr_map(const Rect& rect, std::initializer_list<AttrMark> legend);

// CP437 bytes as UTF-8 for pictures: 0xB0-0xDF (shades, boxes, blocks) as
// their glyphs, printable ASCII and '\n' as themselves, every other byte as
// {XX} in hex.
std::string sketch(const std::string& cp437);
