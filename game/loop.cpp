// The game loop: both players' commands, gravity, levels, statistics, and
// the About, Help, Pause, Quit and Restart boxes.
//
// One pass takes at most one event: the window system dispatches it first,
// then the loop reads the same event as a command. Every pass ends with a
// gravity pass unless the command says otherwise. A player whose game is
// over stands still; only quitting or restarting touches both players.
// Time is only ever read through now_ms and elapsed_ms.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include "game/game.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/pc.h"
#include "ui/controls/controls.h"

using namespace velm;

namespace {

// The first player's ids; field_id adds 10 for the second, so 102 becomes 112. They must match the
// ids in game_template, since the fields are found by number alone.
constexpr int16_t ID_GAME_LEVEL = 100;
constexpr int16_t ID_GAME_HEIGHT = 101;
constexpr int16_t ID_GAME_ROWS = 102;
constexpr int16_t ID_GAME_TIME = 103;
constexpr int16_t ID_GAME_RPM = 104;
// Wells and next-piece windows take base + player. The bases must stay even, because the handlers
// find their player as idwin % 2.
constexpr int16_t ID_GAME_WELL = 200;
constexpr int16_t ID_GAME_PREVIEW = 300;
// Replaces a player's interval while a piece drops: a row falls once more than 10 ms have passed.
constexpr int32_t DROP_INTERVAL = 10;
// Equals the countdown that reset_player sets, so the first automatic level step comes after as
// many pieces as the later ones.
constexpr int16_t LEVEL_PIECES = 100;

// The \xC4 bytes are code page 437 horizontal lines under the headings. Two in a row are not valid
// UTF-8, so TextReader takes such a text byte by byte; a UTF-8 character added here would be split
// into separate codes.
constexpr const char* HELP_TEXT =
    "            Player            \n"
    "   Left              Right    \n"
    "   \xC4\xC4\xC4\xC4              \xC4\xC4\xC4\xC4\xC4    \n"
    "\n"
    "A  Left          J  Left (4)  \n"
    "D  Right         L  Right (6) \n"
    "S  Rotate        K  Rotate (5)\n"
    "X  Drop          ,  Drop (2) ";

constexpr const char* PAUSE_TEXT = "Game paused.\nChoose OK to resume play";

// What a pass does after its command.
enum class After { gravity, next, end, restart };

// A level step goes first: apply then ignores dx and rotate. A move and a turn given together are
// tested as one, so both happen or neither.
struct Command {
    int16_t dx;
    bool rotate;
    bool levelstep;
};

struct Game {
    const GameSetup* setup;
    Window* win;
    int addressed;  // player of the latest move, rotate or level step; -1 for none
    // Scratch text shared by all the field writers; each call of digits starts it over.
    char buf[32];
};

int16_t field_id(int16_t base, int player) {
    return static_cast<int16_t>(base + 10 * player);
}

// The fields change at every step: their numbers are written without
// printf, whose machinery would cost more than the rest of the step.
struct Digits {
    char* at;
    // Both put methods stop here, so a text that is too long is cut and finish still has its byte.
    char* end;  // room for the terminating zero stays after it
    // v in decimal, with zeros in front to width digits.
    Digits& put(unsigned long v, int width = 1) {
        char tmp[24];
        char* stop = std::to_chars(tmp, tmp + sizeof tmp, v).ptr;
        for (auto n = stop - tmp; n < width && at < end; ++n) *at++ = '0';
        for (const char* c = tmp; c < stop && at < end; ++c) *at++ = *c;
        return *this;
    }
    // Numbers must be passed as unsigned long: a plain int would fit both overloads equally well
    // and not compile.
    Digits& put(char c) {
        if (at < end) *at++ = c;
        return *this;
    }
    void finish() const { *at = 0; }
};

Digits digits(Game& g) { return Digits{g.buf, g.buf + sizeof g.buf - 1}; }

// The sign is written apart because put takes only unsigned values. The callers pass int16_t
// fields, so negating one cannot overflow.
void write_number(Game& g, int player, int16_t base, int value) {
    Digits d = digits(g);
    if (value < 0) d.put('-');
    d.put(static_cast<unsigned long>(value < 0 ? -static_cast<long>(value) : value)).finish();
    set_window_text(g.win, field_id(base, player), g.buf);
}

void write_level(Game& g, int player) {
    write_number(g, player, ID_GAME_LEVEL, players[player].level);
}

void write_rows(Game& g, int player) {
    write_number(g, player, ID_GAME_ROWS, players[player].cleared);
}

// Rows per minute in whole tenths, without floating point: 7 rows in 90 seconds give 7 * 600 / 90
// = 46, written as 4.6. Before the first full second the rate is 0.0, which also avoids dividing
// by zero.
void write_rpm(Game& g, int player) {
    const PlayerState& p = players[player];
    unsigned t = p.shownsecs == 0 ? 0 : static_cast<unsigned>(p.cleared * 600 / p.shownsecs);
    digits(g).put(static_cast<unsigned long>(t / 10)).put('.').put(static_cast<unsigned long>(t % 10)).finish();
    set_window_text(g.win, field_id(ID_GAME_RPM, player), g.buf);
}

// Hours, minutes and seconds, each padded to two digits: 3725 seconds give 01:02:05.
void write_time(Game& g, int player) {
    auto s = static_cast<unsigned long>(players[player].shownsecs);
    digits(g).put(s / 3600, 2).put(':').put((s / 60) % 60, 2).put(':').put(s % 60, 2).finish();
    set_window_text(g.win, field_id(ID_GAME_TIME, player), g.buf);
}

// Only posts the paint. preview_handler works out the next piece from the player's seed when the
// event is dispatched, so it shows the seed as it is then.
void request_preview(Game& g, int player) {
    Window* w = find_window_by_id(g.win, static_cast<int16_t>(ID_GAME_PREVIEW + player));
    if (w != nullptr) post_event(w, MSG_PAINT, 0, 0, nullptr);
}

// Level 9 wraps to 1. A step asked for by key also restarts the countdown, so the next automatic
// one is a full 100 pieces away. The interval runs from 350 ms at level 1 to 38 ms at level 9.
void step_level(Game& g, int player) {
    PlayerState& p = players[player];
    p.countdown = LEVEL_PIECES;
    p.level = static_cast<int16_t>(p.level % 9 + 1);
    write_level(g, player);
    p.interval = fall_interval(p.level);
}

// Serves both the first start and a restart. reset_player clears seed, well rectangle and start
// time, so it must run before the steps below that fill them in.
void start_game(Game& g) {
    for (int i = 0; i < player_count; ++i) {
        reset_player(&players[i]);
        write_level(g, i);
        write_number(g, i, ID_GAME_HEIGHT, players[i].height);
        write_rows(g, i);
        write_rpm(g, i);
        // After a restart the finished game's time would stand until the new one's first second.
        write_time(g, i);
        request_preview(g, i);
    }
    players[0].seed = static_cast<uint32_t>(g.setup->drawseed());
    // The first piece is drawn on a copy, which leaves the seed itself at its fresh value. Both
    // players get the same piece and the same seed, and so the same sequence of pieces.
    uint32_t probe = players[0].seed;
    auto first = static_cast<int16_t>(next_random(&probe) % 7 + 1);
    players[0].piece = first;
    players[1].piece = first;
    players[1].seed = players[0].seed;
    for (int i = 0; i < 2; ++i) {
        Window* well = find_window_by_id(g.win, static_cast<int16_t>(ID_GAME_WELL + i));
        // draw_board draws nothing while this rectangle is all zeros, so it has to be set before
        // the wells can show anything.
        if (well != nullptr) players[i].wellrect = get_screen_rect(well);
    }
    paint_windows(g.win);
    if (g.setup->mouse)
        mouse_move_to(static_cast<int16_t>(players[1].wellrect.top + 10),
                      static_cast<int16_t>(players[1].wellrect.left + 6));
    // Read last, so that setting up and painting do not count as playing time. Both players share
    // one start.
    int32_t t = now_ms();
    players[0].starttime = t;
    players[1].starttime = t;
}

// Move, rotate or level step for one player; a refused move changes nothing.
void apply(Game& g, int player, const Command& cmd) {
    PlayerState& p = players[player];
    g.addressed = player;
    // Rotation wraps from 3 to 0. It is only a proposal until try_move accepts it.
    auto r = static_cast<int16_t>(cmd.rotate ? (p.rotation + 1) % 4 : p.rotation);
    if (!p.gameover && cmd.levelstep) {
        step_level(g, player);
    } else if (!p.gameover && try_move(&p, cmd.dx, 0, r)) {
        // stamp_piece works from the position and rotation in the record, so the old cells must be
        // emptied before x and rotation change and the new ones written after.
        stamp_piece(&p, 0);
        p.rotation = r;
        p.x = static_cast<int16_t>(p.x + cmd.dx);
        stamp_piece(&p, 1);
        // An accepted move or turn also ends a drop, since the short drop interval is replaced by
        // the level's own.
        p.interval = fall_interval(p.level);
    }
    p.redraw = 1;
}

void show_box(Game& g, const char* title, const char* text) {
    message_box(title, text, button_def(ID_OK), nullptr, nullptr, 0, 0);
    // An empty command for the player addressed last: it marks the board for redrawing and, if the
    // game still runs, puts the interval back to the level's, ending a drop.
    if (g.addressed >= 0) apply(g, g.addressed, Command{0, false, false});
}

// Called by gravity once a piece has landed and no row was newly marked. The level step comes
// first, so that the interval set below is already the new level's.
void next_piece(Game& g, int player) {
    PlayerState& p = players[player];
    if (--p.countdown == 0) step_level(g, player);
    p.x = 3;
    p.y = 0;
    p.lastfall = 0;
    p.piece = static_cast<int16_t>(next_random(&p.seed) % 7 + 1);
    p.rotation = 0;
    p.interval = fall_interval(p.level);
    // Puts the pointer on the new piece's own column, the one read_event compares with. Left where
    // it was, its next movement would pull the piece towards the old place.
    if (player == 1 && g.setup->mouse)
        mouse_move_to(static_cast<int16_t>(p.wellrect.top + 10), static_cast<int16_t>(p.wellrect.left + 2 * p.x));
    request_preview(g, player);
    // The new piece is not in the board yet, so piece_fits sees only settled cells. If one is in
    // the way, the game ends here and the piece is never stamped.
    if (!piece_fits(&p)) p.gameover = 1;
}

void gravity(Game& g) {
    for (int i = 0; i < player_count; ++i) {
        PlayerState& p = players[i];
        // This also skips the drawing below. The pass in which next_piece ends the game still
        // reaches draw_board, which puts up the game-over text.
        if (p.gameover) continue;
        if (elapsed_ms(p.lastfall) > p.interval) {
            // Set to the present, not moved on by one interval, so a long wait in a box costs one
            // step and not a burst of them.
            p.lastfall = now_ms();
            if (try_move(&p, 0, 1, p.rotation)) {
                stamp_piece(&p, 0);
                p.y = static_cast<int16_t>(p.y + 1);
                stamp_piece(&p, 1);
            } else if (int16_t n = clear_rows(&p); n > 0) {
                p.cleared = static_cast<int16_t>(p.cleared + n);
                p.interval = fall_interval(p.level);
                write_rows(g, i);
                write_rpm(g, i);
            } else {
                next_piece(g, i);
            }
            p.redraw = 1;
            int32_t s = elapsed_ms(p.starttime) / 1000;
            // Several steps can fall within one second; the fields are rewritten only when the
            // second changes.
            if (s > p.shownsecs) {
                p.shownsecs = s;
                write_time(g, i);
                write_rpm(g, i);
            }
        }
        draw_board(&p);
    }
}

// When the next gravity pass can first move anything: a running player's
// step falls due once more than its interval has passed since its last
// step. Players whose game is over never fall.
int32_t next_fall() {
    int32_t due = WAKE_NEVER;
    for (int i = 0; i < player_count; ++i)
        if (!players[i].gameover) due = std::min(due, due_time(players[i].lastfall, players[i].interval + 1));
    return due;
}

// Takes lower-case letters, digits, comma, space and Escape (27). Refusing to quit or restart
// skips gravity for this pass, as does an unknown key.
After run_command(Game& g, signed char ch) {
    switch (ch) {
    case 27:
        return confirm_quit() == ID_YES ? After::end : After::next;
    case 'b':
        show_box(g, "About Qz", g.setup->abouttext);
        return After::gravity;
    case 'h':
        show_box(g, "Help", HELP_TEXT);
        return After::gravity;
    case 'p':
        show_box(g, "Pause", PAUSE_TEXT);
        return After::gravity;
    case 'r':
        return confirm_restart() == ID_YES ? After::restart : After::next;
    case 'a': apply(g, 0, {-1, false, false}); return After::gravity;
    case 'd': apply(g, 0, {1, false, false}); return After::gravity;
    case 's': apply(g, 0, {0, true, false}); return After::gravity;
    case 'w': apply(g, 0, {0, false, true}); return After::gravity;
    // A drop only shortens the interval; gravity still moves the piece row by row. The level's
    // interval returns with the next accepted move, level step, marked row or new piece.
    case 'x': players[0].interval = DROP_INTERVAL; return After::gravity;
    case 'j': case '4': apply(g, 1, {-1, false, false}); return After::gravity;
    case 'l': case '6': apply(g, 1, {1, false, false}); return After::gravity;
    case 'k': case '5': apply(g, 1, {0, true, false}); return After::gravity;
    case 'i': case '8': apply(g, 1, {0, false, true}); return After::gravity;
    case ',': case '2': case ' ': players[1].interval = DROP_INTERVAL; return After::gravity;
    default:
        return After::next;
    }
}

// The command letter a key stands for: the arrows play the right player.
signed char command_of_key(uint16_t key) {
    // Arrows are known by scan code and so come before the character test.
    switch (scan_of(key)) {
    case scan_of(KEY_UP): return 'i';
    case scan_of(KEY_LEFT): return 'j';
    case scan_of(KEY_RIGHT): return 'l';
    case scan_of(KEY_DOWN): return ',';
    default: break;
    }
    int ch = char_of(key);
    if (ch >= 'A' && ch <= 'Z') ch = ch - 'A' + 'a';
    return static_cast<signed char>(ch);
}

After read_event(Game& g, const Event& e) {
    switch (e.msg) {
    case MSG_KEY:
        return run_command(g, command_of_key(static_cast<uint16_t>(e.wparam)));
    case MSG_CLOSE:
        return confirm_quit() == ID_YES ? After::end : After::gravity;
    default:
        break;
    }
    if (!g.setup->mouse) return After::gravity;
    switch (e.msg) {
    case MSG_MOUSEMOVE: {
        int m = point_col(e.lparam);
        // A board cell is two screen columns wide: with x 3 and the well's left edge at 48, the
        // piece stands at column 54. Each movement event shifts the piece by one cell at most,
        // however far the pointer went.
        int c = players[1].x * 2 + players[1].wellrect.left;
        if (m < c) return run_command(g, 'j');
        if (m > c) return run_command(g, 'l');
        return After::gravity;
    }
    case MSG_LBUTTONDOWN:
        return run_command(g, 'k');
    case MSG_RBUTTONDOWN:
    case MSG_MBUTTONDOWN:
        return run_command(g, ',');
    default:
        return After::gravity;
    }
}

}  // namespace

int16_t confirm_quit() {
    return message_box("Quit", "Are you sure you want to quit?", button_def(ID_YES), button_def(ID_NO), nullptr, 0, 0);
}

int16_t confirm_restart() {
    return message_box("Restart", "Are you sure you want to restart?", button_def(ID_YES), button_def(ID_NO), nullptr,
                       0, 0);
}

int16_t play_game(const GameSetup& setup) {
    uint8_t shift = bda_byte(BDA_SHIFT);
    bool numlock = (shift & SHIFT_NUMLOCK) != 0;
    // With NumLock on, the keypad gives digits, which run_command reads as the right player's
    // commands. The earlier state is kept for the end.
    set_bda_byte(BDA_SHIFT, static_cast<uint8_t>(shift | SHIFT_NUMLOCK));
    // Also zeroes the well rectangles, so a paint during window creation cannot draw a board at an
    // old place.
    for (int i = 0; i < 2; ++i) reset_player(&players[i]);

    Game g{};
    g.setup = &setup;
    g.addressed = -1;
    g.win = create_from_template(game_template);
    if (g.win != nullptr) {
        start_game(g);
        for (;;) {
            // Worked out anew on each pass, because commands and gravity change the intervals and
            // the last steps.
            wake_at(next_fall());
            poll_input();
            After after = After::gravity;
            if (event_pending()) {
                Event e{};
                take_event(&e);
                dispatch_event(&e);
                after = read_event(g, e);
            }
            if (after == After::end) break;
            if (after == After::restart) {
                start_game(g);
                continue;
            }
            if (after == After::gravity) gravity(g);
        }
        close_window(g.win);
    }
    // Reads the byte again and clears one bit, so other shift states that changed during the game
    // are kept. This runs even if the window could not be made.
    if (!numlock) set_bda_byte(BDA_SHIFT, static_cast<uint8_t>(bda_byte(BDA_SHIFT) & ~SHIFT_NUMLOCK));
    return 0;
}
