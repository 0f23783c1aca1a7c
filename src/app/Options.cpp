/*
 * Turns the command line into an Options value, or into one error message and no value.
 * parseOptions walks the arguments from left to right and stops at the first one it cannot accept,
 * so later mistakes are not reported. Numbers must fill their whole argument and lie in range, and
 * the input script and content folder are looked up on disk while parsing. Flags such as --help
 * and --version only set a field here; acting on them is left to the caller.
 */
#include "app/Options.h"
#include "platform/core/Numbers.h"
#include "platform/input/InputScript.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace sidestrike {

namespace {

// Accepts digits only, over the whole text. from_chars skips no spaces and takes no sign for an
// unsigned type, so " 5", "+5" and "-5" fail; "12x" fails because ptr stops at the x; a number
// beyond 64 bits fails through ec. The caller's value is unchanged when from_chars fails, but
// "12x" does leave 12 in it, so out counts only when the result is true.
bool parseWhole(const std::string& text, std::uint64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end && !text.empty();
}

// A frame shorter than this would take a run of minutes to hours of frames; one longer than the
// upper bound moves a dash through an enemy between two frames.
constexpr double kShortestFrame = 1.0 / 1000;
constexpr double kLongestFrame = 1.0 / 4;

// Both bounds are allowed: "0.25" passes and "0.5" does not. The comparisons are written so that
// NaN, which compares false with everything, is refused too. out may already be overwritten when
// this returns false.
bool parseSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = engine::readNumber(text.data(), end, out);
    return ec == std::errc{} && ptr == end && out >= kShortestFrame && out <= kLongestFrame;
}

// Refused here, before anything is opened, with the flags' exit status: a script that is not
// there is a mistyped command, not broken content. Only a regular file has an end to read up
// to (a device or a pipe may never have one), and only one of a bounded size is read.
bool checkInputFile(const std::string& file, std::string& error) {
    std::error_code ec;
    // The overload with an error code does not throw. A path that cannot be examined gives a
    // status that counts as not existing, so it ends in the "names no file" message below. Links
    // are followed, so a link to a regular file is accepted.
    const auto status = std::filesystem::status(file, ec);
    // Tested before the regular-file check, which a folder would also fail, so that a folder gets
    // the more exact message.
    if (std::filesystem::is_directory(status)) {
        error = "--input names a folder, not an input script: \"" + file + "\"";
        return false;
    }
    if (!std::filesystem::exists(status)) {
        error = "--input names no file: \"" + file + "\"";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "--input names no regular file (a device, a pipe or a socket): \"" + file + "\"";
        return false;
    }
    // Asked only once the path is known to be a regular file, since a device or a pipe has no
    // meaningful size.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // A size that cannot be read is refused with the same message as one that is too large; a file
    // of exactly the limit passes.
    if (ec || size > engine::InputScript::kLargestFile) {
        // Shifting right by 20 divides by 1048576, turning bytes into whole MiB: a limit of
        // 8388608 would print as 8.
        error = "--input names a file larger than an input script may be (" +
                std::to_string(engine::InputScript::kLargestFile >> 20) + " MiB): \"" + file + "\"";
        return false;
    }
    return true;
}

// Empty would be no file or folder at all, which a flag that takes one never means.
bool nonEmpty(const std::string& flag, const std::string& value, std::string& error) {
    if (!value.empty()) return true;
    error = flag + " needs a name, not an empty one";
    return false;
}

// As with the input script: a folder that is not there is a mistyped command.
bool checkContentFolder(const std::string& folder, std::string& error) {
    if (!nonEmpty("--content", folder, error)) return false;
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    // Reached only when the path is not a folder, so this second look just chooses the message. If
    // the lookup itself fails, exists returns false and the "no folder" text is used.
    error = std::filesystem::exists(folder, ec)
                ? "--content names a file, not a content folder: \"" + folder + "\""
                : "--content names no folder: \"" + folder + "\"";
    return false;
}

}  // namespace

// The limits quoted here are typed by hand. The frame times repeat kShortestFrame and
// kLongestFrame, and the --frame-time error in parseOptions repeats them again, so a changed bound
// must be changed in all three places.
const char* usage() {
    return "usage: sidestrike [flags]\n"
           "  --headless          run without a window or sound card\n"
           "  --frames N          stop after N frames\n"
           "  --seed N            seed the random source (the same seed and input give the same "
           "run)\n"
           "  --input FILE        play an input script (JSON lines, see README)\n"
           "  --frame-time S      length of a headless frame in seconds, 0.001 to 0.25 (default "
           "1/60)\n"
           "  --prefs FILE        keep the saved progress in FILE\n"
           "  --screenshot FILE   save the last frame as a PNG picture\n"
           "  --width W           window (or headless picture) width in pixels (default 1280)\n"
           "  --height H          window (or headless picture) height in pixels (default 720)\n"
           "  --fullscreen        start in fullscreen (F11 or Alt+Enter toggles)\n"
           "  --content DIR       read the game's content from DIR\n"
           "  --print-prefs       print every saved key and value, sorted, and exit\n"
           "  --check-content     check the content (with --content DIR, that one), print each "
           "fault or a summary, and exit (1 on faults)\n"
           "  --bot               let the game play itself (taps play, strikes, misses now and "
           "then)\n"
           "  --bot-purchases     as --bot, and buy an upgrade now and then between runs\n"
           "  --runs N            quit after N finished runs\n"
           "  --trace FILE        write one JSON line per frame about the run\n"
           "  --record-audio FILE write a headless run's sound as a WAV file (stereo, 32-bit "
           "float, 48000 Hz)\n"
           "  --setup-url URL     the game server (scheme and host): the daily setup, the run\n"
           "                      reports and the global boards\n"
           "  --verbose           also print what SDL and the system's libraries report\n"
           "  --version           print the game's version and exit\n"
           "  --help              show this and exit\n";
}

const char* version() {
    return SIDESTRIKE_VERSION;
}

// error is meaningful only when the result is empty. A flag given twice is not an error: the later
// value replaces the earlier one, so "--frames 5 --frames 9" gives 9.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value whatever it looks like, so "--trace --bot" names a
        // file "--bot" and does not turn the bot on. Advancing i makes the loop skip the value.
        // The reference a was bound before that and still names the flag, which the messages rely
        // on.
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--print-prefs") {
            o.printPrefs = true;
        } else if (a == "--check-content") {
            o.checkContent = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--bot-purchases") {
            // Also turns the bot on, so the flag works without --bot and in either order with it.
            o.bot = true;
            o.botPurchases = true;
        } else if (a == "--frames" || a == "--seed" || a == "--runs") {
            // The three flags share the parsing and differ in one rule: 0 is a valid seed but not
            // a valid count.
            std::uint64_t n = 0;
            if (!value(v)) return std::nullopt;
            if (!parseWhole(v, n)) {
                error = a + " takes a whole number, not \"" + v + "\"";
                return std::nullopt;
            }
            // No frames or no runs would be a run that ends before it starts.
            if (n == 0 && a != "--seed") {
                error = a + " takes a whole number of 1 or more, not \"" + v + "\"";
                return std::nullopt;
            }
            (a == "--frames" ? o.frames : a == "--seed" ? o.seed : o.runs) = n;
        } else if (a == "--trace") {
            // The order matters: value fills the field and nonEmpty then tests it. If value fails,
            // || stops there and its "needs a value" message is kept.
            if (!value(o.traceFile) || !nonEmpty(a, o.traceFile, error)) return std::nullopt;
        } else if (a == "--record-audio") {
            if (!value(o.recordAudioFile) || !nonEmpty(a, o.recordAudioFile, error))
                return std::nullopt;
        } else if (a == "--setup-url") {
            if (!value(v)) return std::nullopt;
            // Stored as given, even when empty; nothing here checks its form.
            o.setupUrl = v;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--width" || a == "--height") {
            std::uint64_t n = 0;
            if (!value(v)) return std::nullopt;
            // The range is tested while n is still 64 bits wide, so the cast to int below cannot
            // lose anything. Testing after the cast could let a huge number wrap into the range.
            if (!parseWhole(v, n) || n < 64 || n > 16384) {
                error = a + " takes a whole number of pixels from 64 to 16384, not \"" + v + "\"";
                return std::nullopt;
            }
            (a == "--width" ? o.width : o.height) = static_cast<int>(n);
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile) || !nonEmpty(a, o.screenshotFile, error))
                return std::nullopt;
        } else if (a == "--frame-time") {
            if (!value(v)) return std::nullopt;
            // Writes straight into the options, which does no harm on failure because the whole
            // value is then dropped.
            if (!parseSeconds(v, o.frameTime)) {
                error = "--frame-time takes seconds from 0.001 to 0.25, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--input") {
            // The file is examined at once, so a bad --input ends the parse even if --help comes
            // after it.
            if (!value(o.inputFile) || !checkInputFile(o.inputFile, error)) return std::nullopt;
        } else if (a == "--prefs") {
            if (!value(o.prefsFile)) return std::nullopt;
            // Empty would mean the player's own saves, the one file a command must name to use.
            if (o.prefsFile.empty()) {
                error = "--prefs needs a file name, not an empty one";
                return std::nullopt;
            }
        } else if (a == "--content") {
            if (!value(o.contentDir) || !checkContentFolder(o.contentDir, error))
                return std::nullopt;
        } else {
            // Flags must match exactly, so a bare word or a joined form such as "--frames=10" ends
            // here as well.
            error = "unknown flag \"" + a + "\"";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace sidestrike
