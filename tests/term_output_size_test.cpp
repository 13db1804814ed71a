// The output encoder on screens of the terminal's size: the rows past the
// 64 that a page can name as written are always compared, so a change
// there reaches the terminal, up to the last cell of a 255 x 128 screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/term_output.h"

using namespace velm;

namespace {

TEST(TermOutputSize, AChangeOnAnyRowOfALargeScreenIsSent) {
    struct Case {
        int rows, cols, row, col;
    };
    const Case cases[] = {
        {100, 255, 63, 0}, {100, 255, 64, 10}, {100, 255, 99, 254}, {128, 255, 127, 254}, {24, 80, 23, 79},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows) + ", cell " + std::to_string(c.row) +
                     ", " + std::to_string(c.col));
        std::vector<uint8_t> cells(static_cast<size_t>(c.rows * c.cols * 2));
        for (size_t i = 0; i < cells.size(); i += 2) cells[i] = ' ', cells[i + 1] = 0x1F;
        ScreenImage im{};
        im.cells = cells.data();
        im.rows = static_cast<int16_t>(c.rows);
        im.cols = static_cast<int16_t>(c.cols);
        im.currow = im.rows;  // hidden
        TermOutput t;
        std::string out;
        term_output_encode(t, im, out);
        size_t i = static_cast<size_t>(c.row * c.cols + c.col) * 2;
        cells[i] = 'Q';
        // Named as written: only the rows below 64 that changed.
        im.written = c.row < 64 ? uint64_t{1} << c.row : 0;
        out.clear();
        term_output_encode(t, im, out);
        std::string at = "\x1b[" + std::to_string(c.row + 1) + ";" + std::to_string(c.col + 1) + "H";
        EXPECT_NE(out.find(at), std::string::npos) << out;
        EXPECT_NE(out.find('Q'), std::string::npos) << out;
        EXPECT_EQ(t.shown[i], 'Q');
    }
}

}  // namespace
