// Drawing under the windows above (screen_clip, screen/video.h). A
// primitive whose cells meet none of them writes the page as it always did;
// one that meets a window takes every cell through an Under, the one place
// where a drawn cell goes onto the screen or into a save-under, its
// character beyond code page 437 (screen/cells.h) with it.
#pragma once
#include <cstdint>

#include "video.h"

namespace velm {

// What drawing does to one cell: with EDIT_CHAR the character becomes ch
// and its entry text (0 for the byte alone).
constexpr uint8_t EDIT_CHAR = 1, EDIT_ATTR = 2, EDIT_FLIP = 4;
struct Edit {
    uint8_t what;
    uint8_t ch, attr;
    uint32_t text;
};

// A cell as the drawer sees it.
struct UnderCell {
    uint8_t ch, attr;
    uint32_t text;
};

// Whether a window of the clip holds a cell of rows top..bottom, columns
// left..right of the page.
bool clip_meets(int32_t top, int32_t left, int32_t bottom, int32_t right);
// The same for count cells from page index first, a run that passes a
// row's end taken as whole rows. Inline: every primitive asks.
bool clip_meets_run_slow(int32_t first, int32_t count);
inline bool clip_meets_run(int32_t first, int32_t count) {
    return screen_clip.count != 0 && clip_meets_run_slow(first, count);
}

// One primitive's drawing under the clip. A cell drawn at page index i goes
// into the save-under of the lowest window of the clip that holds it, and
// from there on up through the cells that window does not draw itself (its
// shadow passes the character only), to the next window that holds it or
// the screen. done() marks the screen cells written and mends the halves of
// double-width characters in every place written as the screen does: a
// half whose other half went elsewhere or was overwritten is a blank, and
// one beside the blank its cut left is whole again (the blank's other half
// may sit at a save-under's edge: putting it back joins them).
class Under {
public:
    Under();
    ~Under();
    Under(const Under&) = delete;
    Under& operator=(const Under&) = delete;
    void draw(int32_t i, Edit e);
    UnderCell read(int32_t i) const;
    void done();

private:
    struct Written {
        int16_t place;  // -1 the screen, else the clip's window
        int32_t i;
    };
    void wrote(int16_t place, int32_t i);
    Written* list = nullptr;
    int32_t count = 0, room = 0;
    int32_t first, last;
};

}  // namespace velm
