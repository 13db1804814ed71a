// The game's own work per gravity step and per key, in instructions, for
// callgrind (deterministic, so the benchmark can hold a target on it).
//
// The game runs on the memory device's virtual clock with a fixed time of
// day (so the same pieces every run); each frame is encoded for the
// terminal as the terminal device does, and the bytes are dropped. Only
// the program's work between two waits is counted: first the wake-ups of an
// untouched game (each one a gravity step of both players), then keys of
// the left player, left and right, one every 30 ms, each counted until the
// program waits again. Started by qz_bench as
//
//   valgrind --tool=callgrind --collect-atstart=no qz_bench_steps
//
// it dumps the counts of the two parts ("steps", "keys") and prints how
// many of each there were. Outside valgrind it runs the same, unmeasured.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <string>

#include "bench/encoding_device.h"
#include "screen/memory_device.h"
#include "screen/pc.h"
#include "screen/term_output.h"
#include "shell/shell.h"

using namespace velm;

namespace {

constexpr int64_t GAME_SHOWN_MS = 3000;  // the start-up window has gone
constexpr int STEPS = 40;                // wake-ups of the untouched game
constexpr int KEYS = 200;
constexpr int64_t KEY_EVERY_MS = 30;
constexpr uint16_t KEY_A = 0x1E61, KEY_D = 0x2064, KEY_ESC = 0x011B, KEY_Y = 0x1579;

enum Phase { STARTING, STEPPING, KEYING, ENDING };

struct Run {
    Phase phase = STARTING;
    bool counting = false;
    int steps = 0, keys = 0;
    size_t stepbytes = 0, keybytes = 0;
    int64_t nextkey = 0;

    void count(bool on) {
        if (on == counting) return;
        CALLGRIND_TOGGLE_COLLECT;
        counting = on;
    }

    // At every wait of the program: the work since the last one is done.
    void idle(EncodingDevice& d) {
        count(false);
        switch (phase) {
        case STARTING:
            if (d.clock < GAME_SHOWN_MS) return;
            phase = STEPPING;
            d.bytes = 0;
            count(true);
            return;
        case STEPPING:
            if (++steps < STEPS) {
                count(true);
                return;
            }
            CALLGRIND_DUMP_STATS_AT("steps");
            stepbytes = d.bytes;
            d.bytes = 0;
            phase = KEYING;
            nextkey = d.clock + KEY_EVERY_MS;
            d.alarm = nextkey;
            return;
        case KEYING:
            // Waits that a gravity step ended are not counted: only keys.
            if (d.clock < nextkey) {
                d.alarm = nextkey;
                return;
            }
            if (keys == KEYS) {
                CALLGRIND_DUMP_STATS_AT("keys");
                keybytes = d.bytes;
                phase = ENDING;
                d.keys({KEY_ESC, KEY_Y});
                return;
            }
            d.key(keys++ % 2 ? KEY_D : KEY_A);
            nextkey = d.clock + KEY_EVERY_MS;
            count(true);
            return;
        case ENDING:
            return;
        }
    }
};

}  // namespace

int main() {
    EncodingDevice dev(12 * 3600 * 1000);
    Run run;
    dev.on_idle = [&run](MemoryDevice& d) { run.idle(static_cast<EncodingDevice&>(d)); };
    pc_attach(&dev);
    pc_reset();
    char name[] = "qz";
    char* argv[] = {name, nullptr};
    int status = run_qz(1, argv);
    pc_attach(nullptr);
    std::printf("steps %d keys %d stepbytes %zu keybytes %zu status %d\n", run.steps, run.keys, run.stepbytes,
                run.keybytes, status);
    return status == 0 && run.phase == ENDING ? 0 : 1;
}
