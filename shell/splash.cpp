// The start-up window: the program's name, description, credit and version
// in a framed box for 1.5 seconds, with an event pump of its own so the box
// behaves like any dialog meanwhile (its title bar drags it).
//
// The clock is checked before each pump step; a MSG_CLOSE that is the last
// event of a step closes the box at once. Events left over stay queued for
// the game.
#include <cstdlib>
#include "shell/shell.h"
#include "ui/controls/controls.h"

using namespace velm;

namespace {
constexpr uint16_t TEXT_STYLE = ST_CENTER | ST_NOHOTKEY;
constexpr uint16_t TEXT_FLAGS = FLAG_CHILD | FLAG_NOTAB | FLAG_INERT;
constexpr int32_t SPLASH_MS = 1500;
}  // namespace

const WindowTemplate splash_template[6] = {
    {7, 21, 10, 38, "", -1, CLASS_WINDOW, 1000, -1, 0x4001, 0, 0, 0, msgbox_handler},
    {1, 2, 1, 32, "Qz", -1, CLASS_TITLEBAR, -1, -1, 1, FLAG_CHILD | FLAG_NOTAB, 0, 0, nullptr},
    {3, 2, 1, 32, "A 2-player Quarna clone game", -1, CLASS_STATICTEXT, -1, -1, TEXT_STYLE, TEXT_FLAGS, 0, 0,
     nullptr},
    {5, 2, 1, 32, qz_credit_line, -1, CLASS_STATICTEXT, -1, -1, TEXT_STYLE, TEXT_FLAGS, 0, 0,
     nullptr},
    {6, 2, 1, 32, qz_version_line, -1, CLASS_STATICTEXT, -1, -1, TEXT_STYLE, TEXT_FLAGS, 0, 0, nullptr},
    {0, 0, 0, 0, "", -1, CLASS_NULL, 0, 0, 0, 0, 0, 0, nullptr},
};

SplashState* splash_open(const WindowTemplate* array) {
    auto* s = static_cast<SplashState*>(std::calloc(1, sizeof(SplashState)));
    if (s == nullptr) return nullptr;
    s->splashwin = create_from_template(array);
    if (s->splashwin == nullptr) {
        std::free(s);
        return nullptr;
    }
    s->starttime = now_ms();
    s->duration = SPLASH_MS;
    return s;
}

int16_t splash_step(SplashState* s) {
    wake_at(due_time(s->starttime, s->duration));
    poll_input();
    bool took = false;
    Event e{};
    while (event_pending()) {
        take_event(&e);
        dispatch_event(&e);
        took = true;
    }
    if (took && e.msg == MSG_CLOSE && s->splashwin != nullptr) {
        close_window(s->splashwin);
        s->splashwin = nullptr;
        s->closed = 1;
    }
    return s->closed;
}

void splash_run(SplashState* s) {
    while (s->closed == 0 && elapsed_ms(s->starttime) < s->duration) splash_step(s);
    if (s->closed == 0) close_window(s->splashwin);
    std::free(s);
}

void show_splash() {
    SplashState* s = splash_open(splash_template);
    if (s != nullptr) splash_run(s);
}
