#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sidestrike {

// The executable's flags. Tests, benchmarks and bug reports rely on them: add, never change.
struct Options {
    bool headless = false;
    std::optional<std::uint64_t> frames;
    std::optional<std::uint64_t> seed;
    std::string inputFile;
    std::string prefsFile;
    std::string contentDir;
    double frameTime = 1.0 / 60.0;
    std::string screenshotFile;
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool printPrefs = false;
    bool bot = false;
    // The bot also buys upgrades now and then (implies bot).
    bool botPurchases = false;
    std::optional<std::uint64_t> runs;  // quit after this many finished runs
    std::string traceFile;
    std::string recordAudioFile;          // a headless run's mix, as a WAV file
    std::optional<std::string> setupUrl;  // the setup server, over the scene's own
    bool help = false;
    bool version = false;
    bool verbose = false;       // let SDL and the system's libraries print their own messages
    bool checkContent = false;  // check the content, report and quit; opens no window
};

// Parses argv; on a bad flag or value returns nothing and sets `error`. An --input that is not a
// regular file of at most engine::InputScript::kLargestFile bytes, a --content that is not a
// folder, and an empty --trace, --record-audio, --content, --screenshot or --prefs are bad values.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
const char* usage();
// The game's version, as the build names it ("0.1.0").
const char* version();

}  // namespace sidestrike
