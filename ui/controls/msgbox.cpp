// The modal message box: a framed, shadowed window with a title bar, a
// centred message and one to three standard push buttons, sized to fit.
//
// The box is a template built in this call's frame; it lives from
// create_from_template to close_window, which puts the screen back. Every
// button closes it with its own id. Sizes are worked out in int and only
// then stored in the 16-bit template fields.
//
// The box never reaches past the desktop, whatever it is given: a message
// line wider than the desktop allows is wrapped at its last space that
// fits (cut where one word is longer than a line), and a message of more
// lines than fit keeps its first ones, the last of them ending in "...".
// Button labels are cut to buttons that fit side by side; a title longer
// than its bar runs over the frame but stops at the box's edges (the title
// bar). A box that would overhang the desktop is moved back onto it.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/unicode.h"
#include "ui/controls/controls.h"

namespace velm {

namespace {

constexpr std::array<ButtonDef, 9> standard_buttons = {{
    {"OK", ID_OK},
    {"Cancel", ID_CANCEL},
    {"&Help", ID_HELP},
    {"&Yes", ID_YES},
    {"&No", ID_NO},
    {"&Abort", ID_ABORT},
    {"&Retry", ID_RETRY},
    {"&Ignore", ID_IGNORE},
    {"&Fail", ID_FAIL},
}};

constexpr int16_t BOX_ID = 100;
constexpr int16_t TITLE_ID = 1002;
constexpr uint16_t BOX_STYLE = FRAME_BLOCK | WS_SHADOW | WS_PLAINKEYS;
constexpr uint16_t TEXT_STYLE = ST_CENTER | ST_NOHOTKEY;
constexpr int MIN_BUTTON = 10;

// The centred position, pulled back so that the box (shadow included)
// ends inside the desktop, and never before the desktop's first cell: a box
// larger than the desktop starts at its top-left corner.
int place(int centred, int size, int first, int last) {
    return std::max(std::min(centred, last + 1 - size), first);
}

int16_t w16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// Where a box of hb x wb cells (its shadow one row and two columns more)
// stands on the screen as it is now.
Point box_origin(int hb, int wb) {
    return {w16(place((ui.screen_rows - hb) / 2, hb + 1, ui.desktop.top, ui.desktop.bottom)),
            w16(place((ui.screen_cols - wb) / 2, wb + 2, ui.desktop.left, ui.desktop.right))};
}

// Whether a text keeps characters beyond code page 437 in the box: UTF-8 by
// the text rule, past ASCII. Any other text is laid out in codes, one a
// cell, as it always was.
bool exact_text(const char* text) {
    const char* p = text;
    while (*p && static_cast<unsigned char>(*p) < 0x80) ++p;
    return *p && TextReader(text).utf8;
}

// One character of a line as laid out: its bytes and its cells. A
// zero-width character rides on the one before it.
struct Unit {
    size_t at, len;
    int width;
};

std::vector<Unit> units_of(std::string_view line, bool exact) {
    std::vector<Unit> u;
    for (size_t at = 0; at < line.size();) {
        size_t end = exact ? next_grapheme(line, at) : at + 1;
        int16_t g = exact ? grapheme_width(line.substr(at, end - at)) : 1;
        if (g == 0 && !u.empty())
            u.back().len += end - at;
        else
            u.push_back({at, end - at, g == 2 ? 2 : 1});
        at = end;
    }
    return u;
}

bool is_space(std::string_view line, const Unit& u) { return u.len == 1 && line[u.at] == ' '; }

// The message as the box shows it: its lines (code page 437 codes, or UTF-8
// for an exact text) and their cells, none wider than width and at most
// most of them; changed when that is not the text as given.
struct Message {
    std::vector<std::string> lines;
    std::vector<int> cells;
    bool exact = false;
    bool changed = false;
};

Message lay_out(const char* text, int width, int most) {
    Message m;
    m.exact = exact_text(text);
    std::string src = m.exact ? utf8_nfc(text) : utf8_to_cp437(std::string_view(text));
    bool cut = false;
    const int room = width;
    for (size_t at = 0; !cut;) {
        size_t nl = src.find('\n', at);
        std::string_view line(src.data() + at, (nl == std::string::npos ? src.size() : nl) - at);
        std::vector<Unit> u = units_of(line, m.exact);
        auto cells = [&](size_t a, size_t b) {
            int c = 0;
            for (size_t i = a; i < b; ++i) c += u[i].width;
            return c;
        };
        auto keep = [&](size_t a, size_t b) {
            if (static_cast<int>(m.lines.size()) == most) {
                cut = true;
                return false;
            }
            size_t from = a < u.size() ? u[a].at : line.size(), to = b < u.size() ? u[b].at : line.size();
            m.lines.emplace_back(line.substr(from, to - from));
            m.cells.push_back(cells(a, b));
            return true;
        };
        size_t a = 0, b = u.size();
        bool wrapped = false;
        while (cells(a, b) > room && !cut) {
            // At the last space that leaves a word on this line (the one
            // just past the line counts); a word longer than a line is cut
            // where the line ends.
            size_t fit = a;
            for (int c = 0; fit < b && c + u[fit].width <= room; ++fit) c += u[fit].width;
            if (fit == a) ++fit;  // a double-width character wider than the line
            bool found = false;
            size_t space = std::min(fit, b - 1);
            for (; !found; --space) {
                found = is_space(line, u[space]);
                if (found || space == a) break;
            }
            size_t end = found ? space : a;
            while (end > a && is_space(line, u[end - 1])) --end;
            size_t next = end == a ? fit : space;
            if (end == a) end = fit;
            if (!keep(a, end)) break;
            a = next;
            while (a < b && is_space(line, u[a])) ++a;
            wrapped = m.changed = true;
        }
        if (!cut && !(wrapped && a == b)) keep(a, b);
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    m.changed = m.changed || cut;
    if (cut) {
        // What is left out is shown to be there.
        std::string& last = m.lines.back();
        int& c = m.cells.back();
        if (c + 3 > room) {
            std::vector<Unit> u = units_of(last, m.exact);
            size_t keepn = 0;
            c = 0;
            while (keepn < u.size() && c + u[keepn].width <= room - 3) c += u[keepn++].width;
            last.resize(keepn < u.size() ? u[keepn].at : last.size());
        }
        last += "...";
        c += 3;
    }
    return m;
}

// How many characters of a label its button keeps (as a window's room
// counts them): its first line, at most room cells of it; -1 for the whole
// label.
int16_t label_size(const char* label, int room) {
    bool exact = exact_text(label);
    std::string src = exact ? std::string(label) : utf8_to_cp437(std::string_view(label));
    std::string_view t(src);
    auto cells_at = [&](size_t at, size_t* end) {
        *end = exact ? next_grapheme(t, at) : at + 1;
        int16_t g = exact ? grapheme_width(t.substr(at, *end - at)) : 1;
        return g == 2 ? 2 : g == 0 ? 0 : 1;
    };
    size_t at = 0, n = 0;
    for (int cells = 0; at < t.size() && t[at] != '\n';) {
        // A hot-key marker and its letter take the letter's cells.
        bool marked = t[at] == '&' && at + 1 < t.size() && t[at + 1] != '\n';
        size_t end = 0;
        int c = cells_at(marked ? at + 1 : at, &end);
        if (cells + std::max(c, 1) > room) break;
        cells += c;
        n += marked ? 2 : 1;
        at = end;
    }
    if (at == t.size()) return -1;
    if (!exact) return w16(static_cast<int>(n));
    return w16(static_cast<int>(text_characters(std::string(t.substr(0, at)).c_str())));
}

}  // namespace

const ButtonDef* button_def(int16_t id) {
    if (id < 1 || id > static_cast<int16_t>(standard_buttons.size())) return nullptr;
    return &standard_buttons[static_cast<size_t>(id - 1)];
}

int16_t message_box(const char* title, const char* text, const ButtonDef* first, const ButtonDef* second,
                    const ButtonDef* third, int16_t defindex, int32_t timeout) {
    if (defindex >= 3) defindex = 0;
    if (!title) title = "";
    if (!text) text = "";

    // The buttons given, in order, with the position each had among the
    // three (the default index names a position).
    std::array<const ButtonDef*, 3> given = {first, second, third};
    std::array<const ButtonDef*, 3> defs{};
    std::array<int, 3> position{};
    int k = 0;
    int bw = 0;
    for (int i = 0; i < 3; ++i) {
        if (!given[i]) continue;
        defs[k] = given[i];
        position[k] = i;
        bw = std::max(bw, static_cast<int>(text_width(given[i]->label)));
        ++k;
    }
    // A box without a button could never be closed.
    if (k == 0) return ID_CANCEL;

    // What the desktop holds, the shadow included: the message's lines and
    // the buttons side by side. A desktop too small for the smallest box
    // gets none, as when the box cannot be made.
    int cols = ui.desktop.right - ui.desktop.left + 1, rows = ui.desktop.bottom - ui.desktop.top + 1;
    int width = cols - 10, most = rows - 9;
    int widest = (cols - 10 - 2 * (k - 1)) / k;
    if (width < 1 || most < 1 || widest < MIN_BUTTON) return ID_CANCEL;
    bw = std::min(std::max(bw + 4, MIN_BUTTON), widest);

    // Texts are measured in cells, as their windows will hold them.
    Message message = lay_out(text, width, most);
    int lines = static_cast<int>(message.lines.size()), longest = 0;
    std::string shown;
    for (size_t i = 0; i < message.lines.size(); ++i) {
        const std::string& line = message.lines[i];
        longest = std::max(longest, message.cells[i]);
        if (i) shown += '\n';
        // Handed back as the program's texts are read, code for code.
        shown += message.exact || !utf8_texts ? line : cp437_to_utf8(line);
    }
    if (!message.changed) shown = text;

    int wb = std::max(longest + 8, k * bw + 2 * (k - 1) + 8);
    int hb = lines + 8;
    Point at = box_origin(hb, wb);
    int x0 = (wb - 8 - k * bw - 2 * (k - 1)) / 2 + 4;

    std::array<WindowTemplate, 7> t{};
    t[0] = {at.row, at.col, w16(hb + 1), w16(wb + 2), "", -1, CLASS_WINDOW, BOX_ID, -1, BOX_STYLE, 0, 0, 0,
            msgbox_handler};
    t[1] = {1, 2, 1, w16(wb - 4), title, -1, CLASS_TITLEBAR, TITLE_ID, -1, 1, FLAG_CHILD | FLAG_NOTAB, 0, 0,
            nullptr};
    t[2] = {3, 2, w16(lines), w16(wb - 4), shown.c_str(), -1, CLASS_STATICTEXT, -1, -1, TEXT_STYLE,
            FLAG_CHILD | FLAG_NOTAB | FLAG_INERT, 0, 0, nullptr};
    for (int i = 0; i < k; ++i) {
        uint16_t flags = FLAG_CHILD;
        if (position[i] == defindex) flags |= FLAG_DEFAULT;
        // A label is one line: the button keeps what the box was sized for.
        int16_t size = label_size(defs[i]->label, bw - 4);
        t[3 + i] = {w16(lines + 4), w16(x0 + i * (bw + 2)), 3, w16(bw), defs[i]->label, size, CLASS_BUTTON,
                    defs[i]->id, -1, 0, flags, 0, 0, nullptr};
    }
    // t[3 + k] stays zero: CLASS_NULL ends the array.

    Window* box = create_from_template(t.data());
    if (!box) return ID_CANCEL;
    int16_t result = run_modal(timeout);
    close_window(box);
    return result;
}

int16_t msgbox_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    switch (msg) {
    case MSG_INITDIALOG: {
        // Hand the focus to the default button. With no other window named
        // the buttons keep their default looks as they are.
        Window q{};
        q.idclass = CLASS_BUTTON;
        q.flags = FLAG_DEFAULT;
        if (Window* d = find_window(w, &q, MATCH_CLASS | MATCH_FLAGS)) {
            if (Window* f = get_focus()) send_message(f, MSG_KILLFOCUS, 0, 0, nullptr);
            send_message(d, MSG_SETFOCUS, 0, 0, nullptr);
        }
        return 1;
    }
    case MSG_COMMAND:
        post_event(w, MSG_CLOSE, wparam, 0, nullptr);
        return 1;
    case MSG_RESIZE: {
        // Centred on the new screen, as it was made.
        window_handler(w, msg, wparam, lparam, other);
        int hb = w->rectwin.bottom - w->rectwin.top, wb = w->rectwin.right - w->rectwin.left - 1;
        Point at = box_origin(hb, wb);
        set_window_rect(w, Rect{at.row, at.col, w16(at.row + hb), w16(at.col + wb + 1)});
        return 1;
    }
    default:
        return window_handler(w, msg, wparam, lparam, other);
    }
}

}  // namespace velm
