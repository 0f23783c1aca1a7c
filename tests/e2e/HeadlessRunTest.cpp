#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/Sanitizers.h"

namespace {

namespace fs = std::filesystem;

using Result = testsupport::GameRun;

// `env` goes before the game on the command line: "env -u DISPLAY" and the like.
Result run(const std::string& args, const std::string& env = "") {
    return testsupport::runGame(SIDESTRIKE_EXE, args, env);
}

// The colour of a pixel of a PNG file, from the top-left; alpha -1 if unreadable.
SDL_Color pixelOf(const fs::path& png, int x, int y) {
    SDL_Color c{0, 0, 0, 0};
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    // An image that cannot be loaded gives zeros, so a check for a bright red fails on it.
    if (!loaded) return c;
    // The conversion makes each pixel one 32-bit word, whatever the file's own format, so the row
    // can be indexed by x. The pitch counts bytes, so the step down to row y is taken on a byte
    // pointer before the cast.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    SDL_GetRGBA(row[x], s->format, &c.r, &c.g, &c.b, &c.a);
    SDL_FreeSurface(s);
    return c;
}

class Headless : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each test draws its own random
    // folder name and starts without saves.
    fs::path dir =
        fs::temp_directory_path() / ("sidestrike-e2e-" + std::to_string(std::random_device{}()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string prefs() const { return "--prefs " + (dir / "prefs.sqlite").string(); }
    void write(const fs::path& file, const std::string& text) const {
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the game is launched to read it.
        std::ofstream(file) << text;
    }
};

TEST_F(Headless, RunsTheRealContentForNFramesAndExitsCleanly) {
    const Result r = run("--headless --frames 120 --seed 3 " + prefs());
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(Headless, KeepsTheLastFrameAsAScreenshot) {
    const fs::path shot = dir / "shot.png";
    const Result r = run("--headless --frames 3 --screenshot " + shot.string() + " " + prefs());
    ASSERT_EQ(r.status, 0) << r.output;
    // The menu's red play button stands in the middle.
    const SDL_Color play = pixelOf(shot, 500, 345);
    EXPECT_GT(play.r, 150);
    EXPECT_LT(play.b, 100);
}

TEST_F(Headless, OpensARealWindowUnderXvfb) {
    // The shell's command -v fails when the program is not on the path, and the test is then
    // skipped instead of failing.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path shot = dir / "window.png";
    // The display's own libraries (X11, D-Bus, the GL driver) keep allocations until the process
    // ends; the leak check is for the game's memory, which every other test covers.
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' " +
        std::string(SIDESTRIKE_EXE) + " --frames 20 --screenshot " + shot.string() + " " + prefs() +
        " 2>&1";
    // Without --headless the game opens a window on the virtual display. The -a flag lets xvfb-run
    // look for a free display number, so a display already in use does not stop it.
    const int status = std::system(command.c_str());
    // std::system returns a wait status, from which the exit code has to be unpacked.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const SDL_Color play = pixelOf(shot, 500, 345);
    EXPECT_GT(play.r, 150);
    EXPECT_LT(play.b, 100);
}

TEST_F(Headless, WithoutADisplayItSaysSoInOneLine) {
    // Neither X11 nor Wayland, and no runtime folder: the display libraries' favourite complaint.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR ";
    const Result r = run("--frames 3 " + prefs(), noDisplay);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    // Searching backwards from position 0 can match only at the very start, so this asks that the
    // output begin with the text.
    EXPECT_EQ(r.output.rfind("sidestrike: no display", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("running headless"), std::string::npos) << r.output;
}

TEST_F(Headless, PlaysAnInputScript) {
    write(dir / "input.jsonl",
          "// a tap, a key and a held pointer\n"
          "{\"frame\": 2, \"tap\": {\"x\": 1000, \"y\": 300}}\n"
          "{\"frame\": 3, \"key\": \"right\"}\n"
          "{\"frame\": 4, \"pointer\": \"down\"}\n");
    // No --frames is given, so a clean exit also shows that a run with a script comes to an end
    // without one.
    const Result r =
        run("--headless --seed 1 --input " + (dir / "input.jsonl").string() + " " + prefs());
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(Headless, RefusesBadFlagsAndBadScriptsWithAMessage) {
    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    write(dir / "bad.jsonl", "{\"frame\": 1, \"key\": \"pageup\"}\n");
    // Sparse: a byte past the largest script, without writing 64 MiB.
    write(dir / "huge.jsonl", "");
    fs::resize_file(dir / "huge.jsonl", (std::uintmax_t{64} << 20) + 1);
    const Case cases[] = {
        {"--bogus", 2, "unknown flag \"--bogus\""},
        {"--frames ten", 2, "--frames takes a whole number"},
        {"--seed", 2, "--seed needs a value"},
        {"--headless --input " + (dir / "bad.jsonl").string(), 1, "bad.jsonl:1: a key is"},
        {"--headless --input " + (dir / "missing.jsonl").string(), 2, "--input names no file"},
        {"--headless --input " + dir.string(), 2, "--input names a folder"},
        {"--headless --frames 0", 2, "--frames takes a whole number of 1 or more"},
        {"--headless --bot --runs 0", 2, "--runs takes a whole number of 1 or more"},
        {"--headless --frame-time 0.0009", 2, "--frame-time takes seconds from 0.001 to 0.25"},
        {"--headless --frame-time 0.26", 2, "--frame-time takes seconds"},
        {"--headless --frame-time nan", 2, "--frame-time takes seconds"},
        {"--headless --prefs \"\"", 2, "--prefs needs a file name"},
        // /dev/zero never ends: read whole, it took memory until the system killed the game.
        {"--headless --input /dev/zero", 2, "--input names no regular file"},
        {"--headless --input " + (dir / "huge.jsonl").string(), 2,
         "--input names a file larger than an input script may be (64 MiB)"},
        {"--headless --trace \"\"", 2, "--trace needs a name, not an empty one"},
        {"--headless --record-audio \"\"", 2, "--record-audio needs a name, not an empty one"},
        {"--headless --content \"\"", 2, "--content needs a name, not an empty one"},
        {"--headless --screenshot \"\"", 2, "--screenshot needs a name, not an empty one"},
        {"--headless --content " + (dir / "nowhere").string(), 2, "--content names no folder"},
        {"--headless --content " + (dir / "bad.jsonl").string(), 2,
         "--content names a file, not a content folder"},
    };
    for (const Case& c : cases) {
        const Result r = run(prefs() + " " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST_F(Headless, FrameTimesAtTheirBoundsRun) {
    // Both ends belong to the range: three frames make 0.003 seconds of play at one and 0.75 at
    // the other.
    for (const char* seconds : {"0.001", "0.25"}) {
        const Result r =
            run("--headless --frames 3 --frame-time " + std::string(seconds) + " " + prefs());
        EXPECT_EQ(r.status, 0) << seconds << "\n" << r.output;
    }
}

// A full disk (here /dev/full, which takes the file and refuses every write) cuts the trace
// short: the run says so and fails rather than passing with half a trace.
TEST_F(Headless, ATraceThatCannotBeWrittenFailsTheRun) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const Result r = run("--headless --frames 30 --trace /dev/full " + prefs());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("could not write the whole trace to /dev/full"), std::string::npos)
        << r.output;
}

// A recording holds every frame's mix: 48000 stereo float frames a second of the run, under a
// header that says so; one that cannot be written (a full disk) fails the run.
TEST_F(Headless, RecordsTheRunsSoundAsAWavFile) {
    const fs::path wav = dir / "run.wav";
    const Result r = run("--headless --frames 120 --record-audio " + wav.string() + " " + prefs());
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(wav, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 44u);
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(20) & 0xFFFF, 3u) << "floating point";
    EXPECT_EQ(u32(24), 48000u);
    EXPECT_EQ(u32(40), bytes.size() - 44);
    // Two seconds of frames at 60 a second, give or take the frame the device opened in.
    EXPECT_NEAR(static_cast<double>(u32(40)) / 8 / 48000, 2.0, 0.05);

    if (fs::exists("/dev/full")) {
        const Result full = run("--headless --frames 30 --record-audio /dev/full " + prefs());
        EXPECT_EQ(full.status, 1) << full.output;
        EXPECT_NE(full.output.find("could not write the whole recording"), std::string::npos)
            << full.output;
    }
}

// A picture asked for and not made is a failed run, whether its folder is missing or its disk is
// full (/dev/full takes the file and refuses every write).
TEST_F(Headless, AScreenshotThatCannotBeWrittenFailsTheRun) {
    const struct {
        std::string file;
        const char* why;
    } cases[] = {{(dir / "nowhere" / "shot.png").string(), "No such file or directory"},
                 {"/dev/full", "No space left on device"}};
    for (const auto& c : cases) {
        if (c.file == "/dev/full" && !fs::exists(c.file)) continue;
        const Result r = run("--headless --frames 3 --screenshot " + c.file + " " + prefs());
        EXPECT_EQ(r.status, 1) << c.file << "\n" << r.output;
        EXPECT_EQ(r.output, "sidestrike: screenshot not saved: " + c.file + ": " + c.why + "\n");
    }
}

// A look at saves that are not there prints nothing and makes nothing, not even their folder.
TEST_F(Headless, PrintingMissingPrefsMakesNothing) {
    // The folder is missing as well as the file, so opening the store in the usual creating way
    // would leave a trace on the disk.
    const fs::path file = dir / "nowhere" / "prefs.sqlite";
    const Result r = run("--print-prefs --prefs " + file.string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(Headless, BrokenContentStopsStartUpNamingFileAndPath) {
    const fs::path content = dir / "content";
    // The menu scene is valid and does not mention the prefab, so the error has to come from
    // checking the content files themselves, not from loading what the scene uses.
    write(content / "scenes/menu.json", R"({"objects": []})");
    write(content / "Prefabs/Thing.json",
          R"({"name": "Thing", "components": [{"type": "NoSuchComponent"}]})");
    const Result r = run("--headless --frames 1 --content " + content.string() + " " + prefs());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("Thing.json: /components/0/type: unknown component type"),
              std::string::npos)
        << r.output;
}

// What a player sees when the shipped content was damaged: one line naming the file and the
// place, and the game does not start. The untouched copy starts, so each case is its damage alone.
TEST_F(Headless, DamagedContentIsRefusedAtStartUpWithWhatIsWrong) {
    struct Damage {
        const char* title;
        std::function<void(const fs::path&)> apply;
        const char* expected;  // a part of the message
    };
    const auto replace = [](const fs::path& file, const std::string& from, const std::string& to) {
        std::ifstream in(file);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        text.replace(text.find(from), from.size(), to);
        std::ofstream(file) << text;
    };
    const std::vector<Damage> damages = {
        {"untouched", [](const fs::path&) {}, nullptr},
        {"every weapon removed",
         [](const fs::path& c) {
             for (const auto& f : fs::directory_iterator(c / "Weapons/Definitions/Weapons"))
                 fs::remove(f.path());
         },
         "Weapons/Definitions/Weapons: no weapon \"Unarmed\""},
        {"the bare head removed",
         [](const fs::path& c) { fs::remove(c / "Hats/Definitions/Bald.txt"); },
         "Hats/Definitions: no hat \"Bald\""},
        {"the right side's enemy removed",
         [](const fs::path& c) { fs::remove(c / "Prefabs/Character-1.json"); },
         "components/0: no enemy template \"Prefabs/Character-1\" for the spawner of side -1"},
        {"the default weapon's category removed",
         [](const fs::path& c) { fs::remove(c / "Weapons/Definitions/Categories/Unarmed.txt"); },
         "Weapons/Definitions/Weapons/Unarmed:2: no category \"Unarmed\""},
        {"the fight scene removed", [](const fs::path& c) { fs::remove(c / "scenes/fight.json"); },
         "scenes/fight.json: no such scene file"},
        // A stopper too wide for physics, or standing above the fighter, is never met: the first
        // dash ran on for ever.
        {"a stopper 3e38 wide",
         [&](const fs::path& c) {
             replace(c / "scenes/fight.json", R"("size": [1, 6])", R"("size": [3e38, 6])");
         },
         "fight.json: /objects/0/children/0/override/0: the player's stopper \"GameMode/stopper\" "
         "is 3e+38 by 6 units; the dash meets one from 0.1 to 10 wide"},
        {"a stopper above the fighter",
         [&](const fs::path& c) {
             replace(c / "scenes/fight.json", R"("size": [1, 6], "offset": [0, 8])",
                     R"("size": [1, 6], "offset": [0, 80])");
         },
         "the player's stopper \"GameMode/stopper\" spans heights 59 to 65, which the fighter's "
         "body (-17.55 to 0.35) never passes"},
        {"a number beyond range",
         [&](const fs::path& c) {
             replace(c / "scenes/fight.json", R"("side": 1})", R"("side": 1e999})");
         },
         "the number 1e999 is out of range"},  // the line and column: ContentBoundsTest
        {"a tree 14,000 deep",
         [&](const fs::path& c) {
             std::string deep;
             for (int i = 0; i < 14000; ++i)
                 deep += R"({"name": "x", "children": [)";
             deep += std::string(2 * 14000, ' ');
             for (int i = 0; i < 14000; ++i)
                 deep.replace(deep.size() - 2 * (i + 1), 2, "]}");
             replace(c / "scenes/menu.json", R"("objects": [)", R"("objects": [)" + deep + ",");
         },
         "menu.json: /objects/0/children/0/children/0/children/0/"}};
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.title);
        const fs::path content = dir / "content";
        fs::remove_all(content);
        fs::copy(SIDESTRIKE_SOURCE_CONTENT, content, fs::copy_options::recursive);
        d.apply(content);
        const Result r =
            run("--headless --frames 30 --content " + content.string() + " " + prefs());
        if (!d.expected) {
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_EQ(r.output, "");
            continue;
        }
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_EQ(r.output.rfind("sidestrike: broken content: ", 0), 0u) << r.output;
        EXPECT_NE(r.output.find(d.expected), std::string::npos) << r.output.substr(0, 400);
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

}  // namespace

namespace {

// A file that cannot be opened reads as an empty string. Two missing traces would therefore
// compare equal, so the tests that compare traces also look for a known text in them.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> linesOf(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(Headless, KeysAloneStartARunAndTheArrowsStrikeInIt) {
    std::string script =
        "{\"frame\": 10, \"key\": \"down\"}\n{\"frame\": 12, \"key\": \"return\"}\n";
    // Arrows all along: in the menu they only move the focus, in the fight they strike.
    for (int frame = 20; frame < 400; frame += 20)
        script += "{\"frame\": " + std::to_string(frame) + ", \"key\": \"right\"}\n";
    write(dir / "keys.jsonl", script);
    const Result r =
        run("--headless --seed 1 --frames 400 --input " + (dir / "keys.jsonl").string() +
            " --trace " + (dir / "keys.trace").string() + " " + prefs());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string trace = readAll(dir / "keys.trace");
    EXPECT_NE(trace.find(R"("state":"playing")"), std::string::npos) << "Return pressed Play";
    EXPECT_NE(trace.find(R"("playerState":"running")"), std::string::npos) << "an arrow struck";
}

TEST_F(Headless, TheQuitQuestionTakesReturnAsNo) {
    struct Case {
        std::string keys;  // after the back key at frame 10 opened the question
        bool quits;
    };
    // Return or Space straight away answers No. The third case presses Left twice before Return
    // and so answers Yes.
    const Case cases[] = {
        {"{\"frame\": 40, \"key\": \"return\"}\n", false},
        {"{\"frame\": 40, \"key\": \"space\"}\n", false},
        {"{\"frame\": 40, \"key\": \"left\"}\n{\"frame\": 41, \"key\": \"left\"}\n"
         "{\"frame\": 42, \"key\": \"return\"}\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        write(dir / "quit.jsonl", "{\"frame\": 10, \"key\": \"back\"}\n" + c.keys);
        const Result r =
            run("--headless --seed 1 --frames 120 --input " + (dir / "quit.jsonl").string() +
                " --trace " + (dir / "quit.trace").string() + " " + prefs());
        ASSERT_EQ(r.status, 0) << r.output;
        const std::vector<std::string> lines = linesOf(dir / "quit.trace");
        ASSERT_GT(lines.size(), 39u);
        EXPECT_NE(lines[38].find(R"("screen":"ExitPopup")"), std::string::npos) << lines[38];
        if (c.quits) {
            // The answer comes at frame 42, so a game that quits leaves far fewer than the 120
            // lines asked for; one that stays writes them all.
            EXPECT_LT(lines.size(), 50u) << "Yes ends the game";
        } else {
            EXPECT_EQ(lines.size(), 120u);
            EXPECT_NE(lines.back().find(R"("screen":"MainScreen")"), std::string::npos)
                << lines.back();
        }
    }
}

TEST_F(Headless, TheFirstKeyShowsTheFocusRingAroundPlay) {
    write(dir / "down.jsonl", "{\"frame\": 2, \"key\": \"down\"}\n");
    const fs::path shot = dir / "focus.png";
    // The key comes at frame 2 and the run has four frames, so the ring must be in the last one,
    // which is the frame kept as the screenshot.
    const Result r = run("--headless --frames 4 --input " + (dir / "down.jsonl").string() +
                         " --screenshot " + shot.string() + " " + prefs());
    ASSERT_EQ(r.status, 0) << r.output;
    // Just outside the play button's left edge, which is at 460 pixels.
    const SDL_Color ring = pixelOf(shot, 451, 380);
    EXPECT_GT(ring.r, 200);
    EXPECT_GT(ring.g, 170);
    EXPECT_LT(ring.b, 120);
    const SDL_Color inside = pixelOf(shot, 500, 345);
    EXPECT_GT(inside.r, 150) << "the button itself looks as it did";
    EXPECT_LT(inside.b, 100);
}

TEST_F(Headless, TheTraceShowsTheShopsPricesAndItsMessages) {
    // The shop button, the centred entry, the first row's buy button, with no souls at all.
    write(dir / "shop.jsonl",
          "{\"frame\": 20, \"tap\": {\"x\": 640, \"y\": 100}}\n"
          "{\"frame\": 60, \"tap\": {\"x\": 832, \"y\": 310}}\n"
          "{\"frame\": 100, \"tap\": {\"x\": 905, \"y\": 448}}\n");
    const Result r =
        run("--headless --seed 1 --frames 140 --input " + (dir / "shop.jsonl").string() +
            " --trace " + (dir / "shop.trace").string() + " " + prefs());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<std::string> lines = linesOf(dir / "shop.trace");
    ASSERT_EQ(lines.size(), 140u);
    EXPECT_NE(lines[59].find(R"("screen":"ShopScreen")"), std::string::npos) << lines[59];
    // The popup's prices are written as it opens; the message as the payment is refused.
    EXPECT_NE(lines[60].find(
                  R"({"object":"Canvas/UpgradeWeaponPopup/Panel/Card/Row0/Price","text":"100"})"),
              std::string::npos)
        << lines[60];
    EXPECT_NE(
        lines[100].find(
            R"({"object":"Canvas/NotEnoughSoulsPopup/Panel/Card/Text","text":"You need 100 Souls to upgrade"})"),
        std::string::npos)
        << lines[100];
    EXPECT_NE(lines.back().find(R"("screen":"NotEnoughSoulsPopup")"), std::string::npos);
    // The popup is still open with its message on it, yet the last line has no labels, because
    // none changed in that frame.
    EXPECT_NE(lines.back().find(R"("labels":[])"), std::string::npos) << "only changes are listed";
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("DeviceId"), std::string::npos) << "the device identifier stays out";
}

// The sanitised build runs about fifty times slower: there fewer runs make the same point within
// the test's time.
// A trace is for comparing runs (the browser's with the desktop's among them): in a window, whose
// frames take what the display takes and are all drawn, the bot's run must trace as it does
// headless, frame for frame.
TEST_F(Headless, AWindowedRunWithATraceStepsByTheFixedFrameTime) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    const std::string flags = " --bot --seed 1 --frames 400 ";
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' " +
        std::string(SIDESTRIKE_EXE) + flags + "--prefs " + (dir / "window.sqlite").string() +
        " --trace " + (dir / "window.jsonl").string() + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const Result r = run("--headless" + flags + "--prefs " + (dir / "headless.sqlite").string() +
                         " --trace " + (dir / "headless.jsonl").string());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string windowed = readAll(dir / "window.jsonl");
    EXPECT_NE(windowed.find(R"("state":"playing")"), std::string::npos);
    EXPECT_TRUE(windowed == readAll(dir / "headless.jsonl"))
        << "the windowed trace differs from the headless one";
}

constexpr int kBotRuns = testsupport::kUnderAddressSanitizer ? 6 : 20;

TEST_F(Headless, TheBotPlaysTwentyRunsAndTheSameSeedGivesTheSameTrace) {
    // Plays the bot on a store of its own and returns what a second launch prints from that store.
    // The values checked have therefore been saved to disk and read back, not just held in memory
    // while playing.
    const auto play = [&](const std::string& name) {
        const fs::path store = dir / (name + ".sqlite");
        const Result r =
            run("--headless --bot --runs " + std::to_string(kBotRuns) + " --seed 1 --prefs " +
                store.string() + " --trace " + (dir / (name + ".jsonl")).string());
        EXPECT_EQ(r.status, 0) << r.output;
        return run("--print-prefs --prefs " + store.string()).output;
    };
    const std::string stored = play("first");
    // Each run ends in one death. The line break closes the number, so that 20 does not also match
    // 200.
    EXPECT_NE(stored.find("deaths=" + std::to_string(kBotRuns) + "\n"), std::string::npos)
        << stored;
    EXPECT_NE(stored.find("minionKills="), std::string::npos) << stored;
    EXPECT_NE(stored.find("soulsCollected="), std::string::npos) << stored;
    // The second play starts from a store of its own, so equal saves come from the seed and not
    // from a shared file.
    EXPECT_EQ(play("second"), stored);

    const std::string trace = readAll(dir / "first.jsonl");
    EXPECT_EQ(trace, readAll(dir / "second.jsonl")) << "the same seed and flags, the same trace";
    EXPECT_NE(trace.find(R"("state":"playing")"), std::string::npos);
    EXPECT_NE(trace.find(R"("text":"MISSED!")"), std::string::npos)
        << "the bot misses now and then";
}

// A window narrower than the picture's shape letterboxes it: the bot's tap on PLAY must land on
// PLAY all the same, upright or wide.
TEST_F(Headless, TheBotPlaysARunInAnyWindowShape) {
    for (const char* size : {"390 --height 844", "2400 --height 1080", "1024 --height 768"}) {
        const fs::path store = dir / "shape.sqlite";
        fs::remove(store);
        const Result r =
            run(std::string("--headless --bot --runs 1 --seed 1 --frames 20000 --width ") + size +
                " --prefs " + store.string());
        EXPECT_EQ(r.status, 0) << size << ": " << r.output;
        const std::string stored = run("--print-prefs --prefs " + store.string()).output;
        EXPECT_NE(stored.find("deaths=1\n"), std::string::npos) << size << ": " << stored;
    }
}

TEST_F(Headless, TheShoppingBotPaysForWhatItBuysOutOfWhatItEarned) {
    const Result r = run("--headless --bot-purchases --runs 20 --seed 9 " + prefs());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string stored = run("--print-prefs " + prefs()).output;
    // The line break and the equals sign enclose the key, so that "souls" does not match
    // soulsCollected or soulsSpent. The number starts at the key's length plus two: for "souls"
    // that is 7 characters after the match. A key that is not found gives -1, which fails the
    // checks on deaths and soulsSpent.
    const auto value = [&](const std::string& key) {
        const std::size_t at = stored.find("\n" + key + "=");
        return at == std::string::npos ? -1 : std::atoll(stored.c_str() + at + key.size() + 2);
    };
    EXPECT_EQ(value("deaths"), 20) << stored;
    // The balance below would also hold for a bot that bought nothing, so spending and a stored
    // upgrade are asked for first.
    EXPECT_GT(value("soulsSpent"), 0) << stored;
    EXPECT_NE(stored.find("_upgrade"), std::string::npos) << stored;
    // The store began empty, so what is held must be what was collected less what was spent; a
    // purchase that was not paid for would break the sum.
    EXPECT_EQ(value("souls"), value("soulsCollected") - value("soulsSpent")) << stored;
}

}  // namespace
