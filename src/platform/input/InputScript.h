#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"

namespace engine {

// A scripted player for headless runs: JSON lines, each naming the frame it acts in.
//   {"frame": 12, "touch": {"id": 0, "phase": "began", "x": 1000, "y": 300}}
//   {"frame": 12, "tap": {"x": 1000, "y": 300}}
//   {"frame": 12, "tap": {"object": "Canvas/MainScreen/Panel/Play"}}   the centre of a control,
//                                        wherever the window's size has laid it out
//   {"frame": 30, "key": "right"}        left, right, up, down, back, return, space, tab,
//                                        1-6, kp1-kp6, f11
//   {"frame": 40, "pointer": "down"}     or "up"
// Blank lines and lines starting with // or # are skipped.
class InputScript {
public:
    // The most a script file may hold. A hand-written or recorded script of a long session is
    // a few megabytes at most (a line of an event is about 60 bytes, so this is a million
    // events); a file beyond it is a mistake, and reading it whole would exhaust memory.
    static constexpr std::uintmax_t kLargestFile = std::uintmax_t{64} << 20;

    // Throws ContentError naming the source and the line of a bad line.
    static InputScript parse(std::string_view text, const std::string& sourceName);
    // Throws ContentError for a file that cannot be read or holds more than kLargestFile bytes.
    static InputScript load(const std::filesystem::path& file);

    // Where a named object is on the screen, in a touch's pixels; nothing when it is not shown.
    using Locator = std::function<std::optional<Vec2>(std::string_view object)>;

    // Queues everything the script does in `frame` (1 is the first frame). A tap on an object
    // the locator cannot place (or with no locator) is left out, with a warning naming it.
    void queue(std::uint64_t frame, Input& input, const Locator& locate = {}) const;
    std::uint64_t lastFrame() const;

    struct Event {
        enum class Kind : std::uint8_t { Touch, Tap, Key, Pointer } kind;
        Touch touch;
        Key key = Key::Left;
        bool down = false;
        std::string object;  // a tap's target when it names one in place of a position
    };

private:
    std::multimap<std::uint64_t, Event> events_;
};

}  // namespace engine
