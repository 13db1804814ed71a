// Text pictures of the program's page; see screen_text.h.
#include "tests/support/screen_text.h"

#include <gtest/gtest.h>

#include "screen/video.h"

using namespace velm;

namespace {

// Returns a pointer to the cell's character byte; its attribute is the next byte. A row past the
// bottom is caught through the index, which then reaches video_cells(). The column needs its own
// check, since one past the right edge would still give a valid index, on the next row.
const uint8_t* cell(int row, int col) {
    int32_t i = static_cast<int32_t>(row) * video_columns + col;
    if (row < 0 || col < 0 || col >= video_columns || i >= video_cells()) {
        ADD_FAILURE() << "cell (" << row << ", " << col << ") is outside the page";
        return nullptr;
    }
    return video_buffer + 2 * i;
}

// A given count is not cut to the row's width, so a run over the right edge reports each cell
// outside the page.
int run_length(int col, int count) { return count < 0 ? video_columns - col : count; }

// The first match wins if the legend names an attribute twice.
char mark_of(uint8_t attr, std::initializer_list<AttrMark> legend) {
    for (const AttrMark& m : legend)
        if (m.attr == attr) return m.mark;
    return '?';
}

}  // namespace

void use_screen(int16_t mouse) {
    VideoState state;
    get_video_state(&state);
    set_screen(&state, mouse);
}

void fill_video(uint8_t ch, uint8_t attr) {
    for (int32_t i = 0; i < video_cells(); ++i) {
        video_buffer[2 * i] = ch;
        video_buffer[2 * i + 1] = attr;
    }
}

uint8_t video_char(int row, int col) {
    const uint8_t* c = cell(row, col);
    // cell() has already reported the failure; returning 0 lets the test go on.
    return c ? c[0] : 0;
}

uint8_t video_attr(int row, int col) {
    const uint8_t* c = cell(row, col);
    return c ? c[1] : 0;
}

std::string video_text(int row, int col, int count) {
    std::string s;
    for (int k = 0, n = run_length(col, count); k < n; ++k) s += static_cast<char>(video_char(row, col + k));
    return s;
}

std::string video_attr_map(int row, int col, int count, std::initializer_list<AttrMark> legend) {
    std::string s;
    for (int k = 0, n = run_length(col, count); k < n; ++k) s += mark_of(video_attr(row, col + k), legend);
    return s;
}

std::string video_text(const Rect& rect) {
    std::string s;
    for (int row = rect.top; row <= rect.bottom; ++row) {
        if (row > rect.top) s += '\n';
        // Both edges belong to the rectangle, hence the + 1: left 2 and right 5 read 4 cells.
        s += video_text(row, rect.left, rect.right - rect.left + 1);
    }
    return s;
}

std::string video_attr_map(const Rect& rect, std::initializer_list<AttrMark> legend) {
    std::string s;
    for (int row = rect.top; row <= rect.bottom; ++row) {
        if (row > rect.top) s += '\n';
        s += video_attr_map(row, rect.left, rect.right - rect.left + 1, legend);
    }
    return s;
}

std::string sketch(const std::string& cp437) {
    // Three UTF-8 bytes per glyph, for 0xB0 to 0xDF.
    static constexpr char glyphs[] = "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀";
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : cp437) {
        uint8_t b = static_cast<uint8_t>(c);
        if (b >= 0xB0 && b <= 0xDF) {
            // Example: 0xB3 is the fourth glyph, at offset 3 * 3 = 9.
            out.append(glyphs + 3 * (b - 0xB0), 3);
        } else if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else if (b == '\n') {
            out += c;  // keeps rows of a picture apart
        } else {
            out += '{';
            // High digit first: 0x82 becomes {82}.
            out += hex[b >> 4];
            out += hex[b & 15];
            out += '}';
        }
    }
    return out;
}
