// Start-up and memory of the whole game against a bare SDL2 program (bench/bare/BareFrame.cpp)
// that shows one picture, each pair of runs measured back to back in alternating order, so that a
// busy machine slows both sides of a pair alike:
//   - start-up to the first drawn menu frame: `sidestrike --headless --frames 1 --screenshot`
//     against the bare program drawing one frame with one texture and saving it (target: 3x);
//   - peak memory of 20 bot runs headless (`--bot --runs 20 --seed 1`), in MiB (target: 28 MiB),
//     beside the bare program's;
//   - peak memory of a windowed menu (120 frames) against a bare window with the same renderer
//     showing the same number of frames (target: 1.15x). Without a display, an Xvfb of its own.
//
//   ninja -C <build> bench_StartupBench && <build>/bench/bench_StartupBench [--pairs N]
//   [--no-window]
//
// Peak memory is the largest resident set, as `/usr/bin/time -f %M` reports it. Every game run
// gets a fresh preference file of its own.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    double seconds = 0;
    double maxRssMiB = 0;
    bool ok = false;
};

// Runs `args` with its output thrown away; its wall time and largest resident set.
Outcome runProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    Outcome out;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    if (spawned != 0) return out;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return out;
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.maxRssMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
    out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return out;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Pairs {
    std::vector<double> game, bare, ratio;
    int failures = 0;
};

// `pairs` pairs of one game run and one bare run, the order alternating from pair to pair.
template <class Measure>
Pairs measurePairs(int pairs, const std::vector<std::string>& game,
                   const std::vector<std::string>& bare, const fs::path& prefs, Measure measure) {
    Pairs p;
    for (int i = 0; i < pairs; ++i) {
        Outcome g, b;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == (i % 2 == 0)) {
                std::error_code ec;
                fs::remove(prefs, ec);
                g = runProgram(game);
            } else {
                b = runProgram(bare);
            }
        }
        if (!g.ok || !b.ok) {
            ++p.failures;
            continue;
        }
        p.game.push_back(measure(g));
        p.bare.push_back(measure(b));
        p.ratio.push_back(measure(g) / measure(b));
    }
    return p;
}

void report(const char* what, const char* unit, const Pairs& p, double target, bool targetIsRatio) {
    if (p.game.empty()) {
        std::printf("%-34s no successful pair (%d failed)\n", what, p.failures);
        return;
    }
    const auto [gmin, gmax] = std::minmax_element(p.game.begin(), p.game.end());
    const auto [bmin, bmax] = std::minmax_element(p.bare.begin(), p.bare.end());
    const auto [rmin, rmax] = std::minmax_element(p.ratio.begin(), p.ratio.end());
    std::printf("%-34s game %8.3f %s (%.3f-%.3f)  bare %8.3f %s (%.3f-%.3f)\n", what,
                median(p.game), unit, *gmin, *gmax, median(p.bare), unit, *bmin, *bmax);
    std::printf("%-34s ratio %.2fx (pairs %.2f-%.2f, %zu pairs%s)  target at most %.2f%s\n", "",
                median(p.ratio), *rmin, *rmax, p.ratio.size(), p.failures ? ", some failed" : "",
                target, targetIsRatio ? "x" : (std::string(" ") + unit).c_str());
}

// A display for the windowed runs: the session's, or an Xvfb started here and stopped at the end.
class Display {
public:
    Display() {
        const char* d = std::getenv("DISPLAY");
        if (d && *d) {
            ok_ = true;
            return;
        }
        for (int n = 91; n < 120 && !ok_; ++n) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
            const std::string name = ":" + std::to_string(n);
            std::vector<std::string> args = {"/usr/bin/Xvfb", name,        "-screen", "0",
                                             "1280x720x24",   "-nolisten", "tcp"};
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t io;
            posix_spawn_file_actions_init(&io);
            posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
            const int spawned = posix_spawn(&xvfb_, argv[0], &io, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy(&io);
            if (spawned != 0) return;
            for (int wait = 0; wait < 100 && !ok_; ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                ok_ = fs::exists("/tmp/.X11-unix/X" + std::to_string(n));
            }
            if (ok_) setenv("DISPLAY", name.c_str(), 1);
        }
    }
    ~Display() {
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitpid(xvfb_, nullptr, 0);
        }
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    bool ok() const { return ok_; }

private:
    pid_t xvfb_ = 0;
    bool ok_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    int pairs = 11;
    bool window = true;
    std::string game = SIDESTRIKE_EXE;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--pairs") && i + 1 < argc) pairs = std::atoi(argv[++i]);
        if (!std::strcmp(argv[i], "--no-window")) window = false;
        if (!std::strcmp(argv[i], "--game") && i + 1 < argc) game = argv[++i];
    }
    const fs::path dir =
        fs::temp_directory_path() / ("sidestrike-startup-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string prefs = (dir / "prefs.sqlite").string();
    const std::string picture = std::string(SIDESTRIKE_SOURCE_CONTENT) + "/Hats/Sprites/Crown.svg";
    const std::string bare = BARE_FRAME_EXE;
    const auto seconds = [](const Outcome& o) { return o.seconds; };
    const auto mib = [](const Outcome& o) { return o.maxRssMiB; };

    std::printf("Start-up and memory of %s, %d pairs for start-up, 3 for memory\n", game.c_str(),
                pairs);
    const Pairs startup =
        measurePairs(pairs,
                     {game, "--headless", "--frames", "1", "--screenshot",
                      (dir / "menu.png").string(), "--prefs", prefs},
                     {bare, picture, "--screenshot", (dir / "bare.png").string()}, prefs, seconds);
    report("start-up to the first menu frame", "s", startup, 3, true);

    const Pairs bot = measurePairs(
        3, {game, "--headless", "--bot", "--runs", "20", "--seed", "1", "--prefs", prefs},
        {bare, picture}, prefs, mib);
    report("peak memory, 20 bot runs", "MiB", bot, 28, false);

    if (window) {
        const Display display;
        if (!display.ok()) {
            std::printf("windowed menu: no display and no Xvfb\n");
        } else {
            const Pairs menu =
                measurePairs(3, {game, "--frames", "120", "--prefs", prefs},
                             {bare, picture, "--window", "--frames", "120"}, prefs, mib);
            report("peak memory, windowed menu", "MiB", menu, 1.15, true);
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
