// The benchmark table: the game the way a player feels it, run as the real
// program (build/qz) in a pseudo-terminal of 80 x 25, measured from the
// terminal's side; then the micro-benchmarks of the encoder and decoder.
//
// Figures: CPU used while a two-player game runs untouched (10 s), beside a
// bare program that wakes as often and writes a step of 70 bytes, run in
// the same 10 s; bytes written per gravity step and per second meanwhile;
// time from a key written to the terminal until the screen change arrives
// (200 keys); CPU per key under 35 moves a second for 20 s; time from start
// to the first complete frame, beside a trivial program started the same
// way; peak resident memory; time until the whole screen is shown again
// after a resize; how often it wakes with a box open or both games over and
// no input; the instructions of a gravity step and of a key, counted by
// callgrind on the virtual clock (deterministic); the write calls of the
// gallery under a flood of 1 MiB of random keys. Each is printed beside
// its target.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/pty_run.h"

namespace {

struct Row {
    std::string what, value, target;
    const char* met;  // "yes", "NO", or "-" without a target
};
std::vector<Row> table;

void row(const std::string& what, double value, const char* unit, const char* cmp, double target, bool lower = true) {
    char v[64], t[64];
    std::snprintf(v, sizeof v, "%.5g %s", value, unit);
    std::snprintf(t, sizeof t, "%s %.6g %s", cmp, target, unit);
    table.push_back({what, v, t, (lower ? value <= target : value >= target) ? "yes" : "NO"});
}

void failed(const std::string& what, const std::string& why) { table.push_back({what, "not measured", why, "NO"}); }

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

constexpr int64_t MS = 1000000;
constexpr int SPLASH_MS = 1500;
constexpr double STEP_MS = 385;  // level 1: more than 350 ms, in 55 ms clock steps

// Start-up: from just before the program starts until the last byte of its
// first frame (the output then stays quiet: the start-up window shows).
double first_frame_ms(const std::string& path, const std::vector<std::string>& args, const std::string& end) {
    PtyRun r;
    int64_t t0 = now_ns();
    if (!pty_start(r, path, args, 25, 80)) return -1;
    pty_read(r, 2000, true);
    pty_drain(r, 40, 1000);
    double ms = r.bytes ? static_cast<double>(r.lastbyte - t0) / MS : -1;
    pty_finish(r, end);
    return ms;
}

void startup() {
    std::vector<double> game, trivial;
    for (int i = 0; i < 15; ++i) {
        game.push_back(first_frame_ms(QZ_BENCH_PROGRAM, {}, "\x1b"));
        trivial.push_back(first_frame_ms(QZ_BENCH_TRIVIAL, {}, "x\n"));
    }
    double g = median(game), t = median(trivial);
    if (g < 0 || t < 0) return failed("start to first complete frame", "no frame arrived");
    char what[96];
    std::snprintf(what, sizeof what, "start to first frame, beyond a trivial program (%.3g vs %.3g ms)", g, t);
    row(what, g - t, "ms", "<=", 1.0);
}

// Wake-ups per second of the program while nothing is given to it.
double idle_wakeups(PtyRun& r, int ms) {
    long sw0 = process_wakeups(r.pid);
    int64_t t0 = now_ns();
    pty_read(r, ms);
    long sw1 = process_wakeups(r.pid);
    return static_cast<double>(sw1 - sw0) / (static_cast<double>(now_ns() - t0) / 1e9);
}

// A message box open (Pause) and left alone; Enter closes it again.
void box_open_figures(PtyRun& r) {
    pty_write(r, "p");
    pty_drain(r, 300, 2000);
    row("wake-ups per second, a message box open, no input (10 s)", idle_wakeups(r, 10000), "/s", "<=", 0.1);
    pty_write(r, "\r");
    pty_drain(r, 300, 2000);
}

// Both games over and left alone: both players drop every piece until the
// screen stays quiet although the drops go on.
void games_over_figures(PtyRun& r) {
    int64_t start = now_ns(), quiet = now_ns();
    while (!r.ended && now_ns() - start < 90000 * MS && now_ns() - quiet < 1500 * MS) {
        pty_write(r, "x,");
        if (pty_read(r, 100) > 0) quiet = now_ns();
    }
    if (now_ns() - quiet < 1500 * MS) return failed("both games over", "the games did not end");
    row("wake-ups per second, both games over, no input (10 s)", idle_wakeups(r, 10000), "/s", "<=", 0.1);
}

// A program that does nothing but wake every ms milliseconds (and write
// bytes each time), for scale: its row, measured before the game starts so
// that the game's pieces still fall when the game is measured.
Row trivial_figures(int ms, int bytes = 0) {
    std::string what = "  a trivial program waking every " + std::to_string(ms) + " ms";
    if (bytes) what += " and writing " + std::to_string(bytes) + " B";
    what += ", for scale";
    PtyRun idle;
    if (!pty_start(idle, QZ_BENCH_TRIVIAL, {"--idle", std::to_string(ms), std::to_string(bytes)}, 25, 80))
        return {what, "not measured", "-", "-"};
    pty_read(idle, 200);
    int64_t c0 = process_cpu_ns(idle.pid), i0 = now_ns();
    pty_read(idle, 10000);
    int64_t c1 = process_cpu_ns(idle.pid), i1 = now_ns();
    pty_finish(idle, "x");
    char v[64];
    std::snprintf(v, sizeof v, "%.4g %% of a core", 100.0 * static_cast<double>(c1 - c0) / static_cast<double>(i1 - i0));
    return {what, v, "-", "-"};
}

constexpr int BARE_STEP_BYTES = 70;  // one step of a game, as a bare program writes it
constexpr int KEYS_PER_SECOND = 35;
constexpr int KEYS_SECONDS = 20;
constexpr double PEER_US_PER_KEY = 63;  // a peer terminal game under the same input (given, not run here)

// CPU per key while keys come steadily: the left player's piece left and
// right, 35 a second for 20 s; all the program's CPU of that time (its
// gravity steps included) over the keys.
void steady_keys(PtyRun& r) {
    pty_drain(r, 50, 1000);
    int64_t cpu0 = process_cpu_ns(r.pid), t0 = now_ns();
    int keys = 0;
    for (int64_t next = t0; now_ns() - t0 < KEYS_SECONDS * 1000 * MS && !r.ended; ++keys) {
        pty_write(r, keys % 2 ? "d" : "a");
        next += 1000 * MS / KEYS_PER_SECOND;
        int64_t left = next - now_ns();
        if (left > 0) pty_read(r, static_cast<int>(left / MS));
    }
    int64_t cpu1 = process_cpu_ns(r.pid);
    char what[96];
    std::snprintf(what, sizeof what, "CPU per key, %d keys a second for %d s (%d keys)", KEYS_PER_SECOND, KEYS_SECONDS,
                  keys);
    row(what, keys ? static_cast<double>(cpu1 - cpu0) / 1000.0 / keys : 0, "us", "<=", PEER_US_PER_KEY);
    table.back().target += " (the peer's)";
}

void game_figures() {
    std::vector<Row> scale = {trivial_figures(55), trivial_figures(static_cast<int>(STEP_MS))};
    PtyRun r;
    if (!pty_start(r, QZ_BENCH_PROGRAM, {}, 25, 80)) return failed("game", "cannot start build/qz");
    // The start-up window, then the game screen.
    pty_drain(r, SPLASH_MS + 500, SPLASH_MS + 1500);
    pty_read(r, 1000);
    if (r.ended) return failed("game", "the program ended");

    // Untouched play, beside a bare program that wakes as often and writes
    // a step each time, in the same seconds: the machine's load is theirs alike.
    PtyRun bare;
    bool barerun = pty_start(bare, QZ_BENCH_TRIVIAL,
                             {"--idle", std::to_string(static_cast<int>(STEP_MS)), std::to_string(BARE_STEP_BYTES)},
                             25, 80);
    if (barerun) pty_read_both(r, bare, 400);
    long sw0 = process_wakeups(r.pid), pre0 = process_preemptions(r.pid);
    int64_t cpu0 = process_cpu_ns(r.pid), t0 = now_ns();
    int64_t barecpu0 = barerun ? process_cpu_ns(bare.pid) : 0;
    uint64_t bytes0 = r.bytes;
    size_t reads0 = r.reads.size();
    if (barerun) pty_read_both(r, bare, 10000);
    else pty_read(r, 10000);
    int64_t cpu1 = process_cpu_ns(r.pid), t1 = now_ns();
    int64_t barecpu1 = barerun ? process_cpu_ns(bare.pid) : 0;
    if (barerun) pty_finish(bare, "x");
    long sw1 = process_wakeups(r.pid), pre1 = process_preemptions(r.pid);
    double secs = static_cast<double>(t1 - t0) / 1e9;
    double bytes = static_cast<double>(r.bytes - bytes0);
    double steps = 2 * (secs * 1000 / STEP_MS);
    row("CPU while a two-player game runs untouched (10 s)", 100.0 * static_cast<double>(cpu1 - cpu0) / (t1 - t0),
        "% of a core", "<=", 0.015);
    if (barerun && barecpu1 > barecpu0) {
        char what[112];
        std::snprintf(what, sizeof what,
                      "  the same, over a bare program waking every %d ms writing %d B, the same 10 s (%.4g %%)",
                      static_cast<int>(STEP_MS), BARE_STEP_BYTES,
                      100.0 * static_cast<double>(barecpu1 - barecpu0) / (t1 - t0));
        row(what, static_cast<double>(cpu1 - cpu0) / static_cast<double>(barecpu1 - barecpu0), "x", "<=", 1.15);
    } else {
        failed("  the same, over a bare program", "the bare program did not run");
    }
    double wakes = static_cast<double>(sw1 - sw0) / secs;
    row("  wake-ups per second meanwhile", wakes, "/s", "<=", 2.7);
    row("  pre-emptions per second meanwhile", static_cast<double>(pre1 - pre0) / secs, "/s", "", 0);
    table.back().target = "-";
    table.back().met = "-";
    row("  CPU per wake-up", wakes > 0 ? static_cast<double>(cpu1 - cpu0) / 1000.0 / (wakes * secs) : 0, "us", "", 0);
    table.back().target = "-";
    table.back().met = "-";
    // The same measure of programs that do nothing but wake: on the game's
    // clock, and as often as the game's pieces fall.
    table.insert(table.end(), scale.begin(), scale.end());
    // 256-colour sequences are longer than the 16-colour ones: 60 B, not 50.
    row("bytes per gravity step of a player (all output / steps, level 1)", bytes / steps, "B", "<=", 60);
    std::vector<double> writes(r.reads.begin() + static_cast<long>(reads0), r.reads.end());
    row("  one clock step with both pieces falling (median write)", median(writes), "B", "<=", 2 * 60);
    row("bytes per second, untouched", bytes / secs, "B/s", "", 0);
    table.back().target = "-";
    table.back().met = "-";

    // Keys: the left player's piece left and right, each key timed until its
    // change arrives.
    std::vector<double> lat;
    int misses = 0;
    for (int i = 0; i < 200; ++i) {
        pty_drain(r, 3, 100);
        int64_t k = now_ns();
        pty_write(r, i % 2 ? "d" : "a");
        if (pty_read(r, 50, true) == 0) {
            ++misses;
            continue;
        }
        lat.push_back(static_cast<double>(r.lastbyte - k) / MS);
    }
    if (lat.empty()) {
        failed("key to screen", "no key gave a change");
    } else {
        char what[96];
        std::snprintf(what, sizeof what, "key to screen change, median (%zu keys, %d without change)", lat.size(), misses);
        row(what, median(lat), "ms", "<=", 0.2);
        std::snprintf(what, sizeof what, "key to screen change, worst");
        row(what, *std::max_element(lat.begin(), lat.end()), "ms", "<=", 1.0);
    }

    steady_keys(r);

    // Resizes: larger, then back; the whole screen must come again.
    std::vector<double> rs;
    size_t smallest = SIZE_MAX;
    for (int i = 0; i < 20; ++i) {
        pty_drain(r, 5, 200);
        uint64_t before = r.bytes;
        int64_t t = now_ns();
        pty_resize(r, i % 2 ? 25 : 30, i % 2 ? 80 : 100);
        pty_read(r, 100, true);
        pty_drain(r, 5, 100);
        if (r.bytes == before) continue;
        smallest = std::min<size_t>(smallest, r.bytes - before);
        rs.push_back(static_cast<double>(r.lastbyte - t) / MS);
    }
    if (rs.empty()) {
        failed("resize", "nothing was shown again");
    } else {
        char what[96];
        std::snprintf(what, sizeof what, "resize to the whole screen shown again, median (%zu of 20, >= %zu B each)",
                      rs.size(), smallest);
        row(what, median(rs), "ms", "<=", 1.0);
        if (rs.size() != 20 || smallest < 2000) table.back().met = "NO";
        row("resize to the whole screen shown again, worst", *std::max_element(rs.begin(), rs.end()), "ms", "<=", 1.0);
        if (rs.size() != 20 || smallest < 2000) table.back().met = "NO";
    }

    long hwm = process_hwm_kb(r.pid);
    if (hwm > 0) {
        row("peak resident memory (VmHWM)", static_cast<double>(hwm), "KB", "<=", 700);
        // For scale: the trivial program (C++ too, same libraries) at its first frame.
        PtyRun t;
        if (pty_start(t, QZ_BENCH_TRIVIAL, {}, 25, 80)) {
            pty_read(t, 2000, true);
            pty_drain(t, 20, 500);
            long thwm = process_hwm_kb(t.pid);
            pty_finish(t, "x\n");
            if (thwm > 0) {
                row("  the trivial program's, for scale", static_cast<double>(thwm), "KB", "", 0);
                table.back().target = "-";
                table.back().met = "-";
            }
        }
    } else {
        failed("peak resident memory", "no /proc status");
    }
    box_open_figures(r);
    games_over_figures(r);
    int status = pty_finish(r, "\x1by");
    if (status != 0) failed("the game ended by Esc, y", "exit status " + std::to_string(status));
}

// Bytes per gravity step with the PC's colours as 256-colour indexes and
// as the 16 ANSI colours. Both games run at once for 10 s, untouched:
// started in the same clock tick they get the same seed, so the same pieces.
void colour_modes() {
    const char* const terms[2] = {"xterm-256color", "xterm-16color"};
    const char* const names[2] = {"256 colours", "16 colours"};
    PtyRun runs[2];
    for (int i = 0; i < 2; ++i)
        if (!pty_start(runs[i], QZ_BENCH_PROGRAM, {}, 25, 80, terms[i])) return failed(names[i], "cannot start build/qz");
    for (int64_t end = now_ns() + (SPLASH_MS + 1500) * MS; now_ns() < end;)
        for (PtyRun& r : runs) pty_read(r, 20);
    uint64_t bytes0[2] = {runs[0].bytes, runs[1].bytes};
    int64_t t0 = now_ns();
    while (now_ns() - t0 < 10000 * MS)
        for (PtyRun& r : runs) pty_read(r, 20);
    double steps = 2 * (static_cast<double>(now_ns() - t0) / MS / STEP_MS);
    for (int i = 0; i < 2; ++i) {
        std::string what = std::string("bytes per gravity step, ") + names[i] + " (TERM=" + terms[i] + ")";
        row(what, static_cast<double>(runs[i].bytes - bytes0[i]) / steps, "B", "<=", 60);
        pty_finish(runs[i], "\x1by");
    }
}

// The instructions of the game's own work per gravity step and per key:
// qz_bench_steps under callgrind, which dumps the two counts.
long long callgrind_total(const std::string& file) {
    std::ifstream f(file);
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("totals:", 0) == 0) return std::atoll(line.c_str() + 7);
    return -1;
}

void instruction_figures() {
    char dir[] = "/tmp/qz_bench_XXXXXX";
    if (!mkdtemp(dir)) return failed("instructions", "no temporary folder");
    std::string out = std::string(dir) + "/callgrind";
    std::string cmd = "valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=" + out + " " +
                      QZ_BENCH_STEPS + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    int steps = 0, keys = 0;
    if (p) {
        char line[256] = "";
        if (std::fgets(line, sizeof line, p)) std::sscanf(line, "steps %d keys %d", &steps, &keys);
        pclose(p);
    }
    long long stepir = callgrind_total(out + ".1"), keyir = callgrind_total(out + ".2");
    for (const char* f : {"", ".1", ".2"}) std::remove((out + f).c_str());
    rmdir(dir);
    if (steps <= 0 || keys <= 0 || stepir < 0 || keyir < 0)
        return failed("instructions per gravity step and per key", "no callgrind counts (is valgrind installed?)");
    char what[112];
    std::snprintf(what, sizeof what, "instructions per gravity step, both players (callgrind, %d steps)", steps);
    row(what, static_cast<double>(stepir) / steps, "", "<=", 20000);
    std::snprintf(what, sizeof what, "instructions per key (callgrind, %d keys)", keys);
    row(what, static_cast<double>(keyir) / keys, "", "<=", 30000);
}

// The list box (bench/lists.cpp): instructions per key at three counts
// under callgrind, the worst of each key; bytes per key in the 2 000-row
// dialog; the time and memory to build 1 000 000 items.
void list_figures() {
    char dir[] = "/tmp/qz_bench_lists_XXXXXX";
    if (!mkdtemp(dir)) return failed("list keys", "no temporary folder");
    std::string out = std::string(dir) + "/callgrind";
    std::string cmd = "valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=" + out + " " +
                      QZ_BENCH_LISTS + " keys 1000 100000 10000000 2>/dev/null";
    std::vector<std::string> names;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, p)) names.push_back(std::string(line, std::strcspn(line, "\n")));
        pclose(p);
    }
    std::vector<std::pair<std::string, long long>> worst;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string f = out + "." + std::to_string(i + 1);
        long long ir = callgrind_total(f);
        std::remove(f.c_str());
        auto at = std::find_if(worst.begin(), worst.end(), [&](const auto& w) { return w.first == names[i]; });
        if (at == worst.end()) worst.push_back({names[i], ir});
        else at->second = std::max(at->second, ir);
    }
    std::remove(out.c_str());
    rmdir(dir);
    if (worst.empty()) failed("list keys, instructions", "no callgrind counts (is valgrind installed?)");
    for (const auto& [name, ir] : worst) row("list key, worst of its presses: " + name + " items", static_cast<double>(ir), "", "<=", 30000);

    if (FILE* p = popen((std::string(QZ_BENCH_LISTS) + " bytes 2000").c_str(), "r")) {
        char key[32];
        long bytes = 0;
        int keys = 0;
        while (std::fscanf(p, "%31s %ld %d", key, &bytes, &keys) == 3) {
            std::string k = key;
            if (k != "Down" && k != "Home" && k != "End") continue;
            row("list of 2 000 rows, bytes per " + k + " (" + std::to_string(keys) + " keys)",
                static_cast<double>(bytes) / keys, "B", "<=", k == "Down" ? 83 : 224);
        }
        pclose(p);
    }
    if (FILE* p = popen((std::string(QZ_BENCH_LISTS) + " build 1000000").c_str(), "r")) {
        double secs = -1;
        long kb = -1;
        if (std::fscanf(p, "seconds %lf kb %ld", &secs, &kb) == 2) {
            row("list of 1 000 000 items \"Item N\" built (insert at the end)", secs, "s", "<=", 0.3);
            row("  peak resident memory of that program", static_cast<double>(kb) / 1024, "MB", "<=", 100);
        } else {
            failed("list of 1 000 000 items", "not built");
        }
        pclose(p);
    }
}

void print_table() {
    size_t w = 0;
    for (const Row& r : table) w = std::max(w, r.what.size());
    std::printf("\n%-*s  %-20s  %-22s  %s\n", static_cast<int>(w), "measure", "value", "target", "met");
    for (const Row& r : table)
        std::printf("%-*s  %-20s  %-22s  %s\n", static_cast<int>(w), r.what.c_str(), r.value.c_str(), r.target.c_str(),
                    r.met);
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

// The program's write system calls so far (/proc/PID/io), -1 when unknown.
long process_writes(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    long value = -1;
    while (io >> name >> value)
        if (name == "syscw:") return value;
    return -1;
}

// 1 MiB of random bytes (a fixed seed) typed into the gallery as fast as the
// pseudo-terminal takes them, less those that would end it or stop it:
// Enter, Esc, Tab (to a button Space would press) and the signal keys.
void flood() {
    PtyRun r;
    if (!pty_start(r, QZ_BENCH_GALLERY, {}, 25, 80)) return failed("flood", "cannot start build/gallery");
    pty_read(r, 2000, true);
    pty_drain(r, 100, 2000);
    const std::string drop = "\x03\x1a\x1c\x11\x13\x0f\x16\x12\x17\x15\x04\r\n\x1b\t";
    std::string bytes;
    uint32_t seed = 26;
    while (bytes.size() < (1u << 20)) {
        seed = seed * 1664525u + 1013904223u;
        char b = static_cast<char>(seed >> 24);
        if (drop.find(b) == std::string::npos) bytes += b;
    }
    long w0 = process_writes(r.pid);
    for (size_t off = 0; off < bytes.size(); off += 4096) {
        pty_write(r, bytes.substr(off, 4096));
        pty_read(r, 1);
    }
    pty_drain(r, 500, 60000);
    long w1 = process_writes(r.pid);
    bool alive = !r.ended;
    pty_finish(r, "\x1b");
    if (w0 < 0 || w1 < 0 || !alive) return failed("flood of 1 MiB of random keys into the gallery", "no write count");
    row("write calls, 1 MiB of random keys into the gallery", static_cast<double>(w1 - w0), "", "<=", 2000);
}

int main(int argc, char** argv) {
    std::printf("qz_bench: %s in a pseudo-terminal of 80 x 25\n", QZ_BENCH_PROGRAM);
    game_figures();
    instruction_figures();
    list_figures();
    colour_modes();
    startup();
    flood();
    print_table();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
