/*
 * Turns a text of JSON lines into input events ordered by frame, then feeds them to Input one
 * frame per call. load reads a file under a size bound and hands the text to parse, which checks
 * the lines in order and throws at the first bad one, so queue can replay the stored events
 * without checking their values again. Where a tap on a named object lands is settled in queue,
 * not in parse, because the object's place can differ from frame to frame.
 */
#include "platform/input/InputScript.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/log/Warn.h"
#include "platform/resources/ContentError.h"

namespace engine {

using nlohmann::json;

namespace {

// Exact, case-sensitive lookup. The key is written on a match alone, so a failed lookup leaves the
// caller's value as it was. A name added here also belongs in the message parse gives for an
// unknown key.
bool keyByName(std::string_view name, Key& key) {
    static const std::pair<std::string_view, Key> names[] = {
        {"left", Key::Left},     {"right", Key::Right}, {"back", Key::Back},
        {"1", Key::Digit1},      {"2", Key::Digit2},    {"3", Key::Digit3},
        {"4", Key::Digit4},      {"5", Key::Digit5},    {"6", Key::Digit6},
        {"kp1", Key::Keypad1},   {"kp2", Key::Keypad2}, {"kp3", Key::Keypad3},
        {"kp4", Key::Keypad4},   {"kp5", Key::Keypad5}, {"kp6", Key::Keypad6},
        {"f11", Key::F11},       {"up", Key::Up},       {"down", Key::Down},
        {"return", Key::Return}, {"space", Key::Space}, {"tab", Key::Tab}};
    for (const auto& [n, k] : names) {
        if (n == name) {
            key = k;
            return true;
        }
    }
    return false;
}

// Thrown for a value that has the right JSON type but cannot be used; the line's number is
// added where it is caught.
struct BadValue {
    std::string why;
};

// Far beyond any screen, and well within what later sums and conversions of a position take.
constexpr double kFarthestPixel = 1e6;

// A missing member or one that is not a number makes the json library throw its own exception,
// while a number out of range becomes BadValue; parse handles both.
float coordinate(const json& j, const char* name) {
    const double value = j.at(name).get<double>();
    // The negated <= refuses NaN too, since comparing NaN gives false. 1000000 passes and
    // 1000000.5 does not.
    if (!(std::abs(value) <= kFarthestPixel)) {
        throw BadValue{std::string(name) + " is a number of pixels from -1000000 to 1000000"};
    }
    return static_cast<float>(value);
}

Vec2 point(const json& j) {
    return {coordinate(j, "x"), coordinate(j, "y")};
}

// Converting a number outside int's range (an id of 1e10) would be undefined.
int touchId(const json& j) {
    // The id may be left out, which suits a script with a single finger.
    if (!j.contains("id")) return 0;
    const json& id = j["id"];
    // Non-negative integers are held as unsigned and negative ones as signed, so each is compared
    // in its own type. Read as signed, 18446744073709551615 would turn into -1 and pass. A value
    // written 1.0 is a floating-point number and is refused.
    if (!id.is_number_integer() ||
        (id.is_number_unsigned() ? id.get<std::uint64_t>() > std::numeric_limits<int>::max()
                                 : id.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                       id.get<std::int64_t>() > std::numeric_limits<int>::max())) {
        throw BadValue{"a touch id is a whole number from " +
                       std::to_string(std::numeric_limits<int>::min()) + " to " +
                       std::to_string(std::numeric_limits<int>::max())};
    }
    return id.get<int>();
}

// The last frame a script may name: the run loop counts one frame past it.
constexpr std::uint64_t kLastFrame = std::numeric_limits<std::int64_t>::max();

}  // namespace

InputScript InputScript::parse(std::string_view text, const std::string& sourceName) {
    InputScript script;
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // load reads in binary, so a line with a Windows ending still carries its \r; counting it
        // as blank lets an empty line of that sort be skipped.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#' || line.compare(first, 2, "//") == 0) {
            continue;
        }
        const auto fail = [&](const std::string& why) {
            throw ContentError(sourceName + ":" + std::to_string(number) + ": " + why);
        };
        json j;
        try {
            j = json::parse(line);
        } catch (const json::exception& e) {
            fail(std::string("not a JSON object: ") + e.what());
        }
        // These tests run in this order, outside the try below: indexing an array or a number by
        // name would throw a json exception with no source or line in it. Both -1 and 12.0 are
        // refused here, while 0 passes and is caught by the range check.
        if (!j.is_object() || !j.contains("frame") || !j["frame"].is_number_unsigned()) {
            fail("each line needs \"frame\" as a whole number of 1 or more");
        }
        const auto frame = j["frame"].get<std::uint64_t>();
        if (frame == 0 || frame > kLastFrame)
            fail("frames count from 1 to " + std::to_string(kLastFrame));
        Event e{};
        // The json library's exceptions and BadValue know nothing of the line, so the handlers
        // below pass their text to fail, which adds the source and line number.
        try {
            // One line gives one event: with several of these members present, the first in the
            // order touch, tap, key, pointer is taken.
            if (j.contains("touch")) {
                const json& t = j["touch"];
                e.kind = Event::Kind::Touch;
                e.touch.id = touchId(t);
                const std::string phase = t.at("phase").get<std::string>();
                if (phase == "began") {
                    e.touch.phase = TouchPhase::Began;
                } else if (phase == "moved") {
                    e.touch.phase = TouchPhase::Moved;
                } else if (phase == "stationary") {
                    e.touch.phase = TouchPhase::Stationary;
                } else if (phase == "ended") {
                    e.touch.phase = TouchPhase::Ended;
                } else {
                    fail("a touch phase is began, moved, stationary or ended");
                }
                // Both coordinates are required in each phase, "ended" included.
                e.touch.position = point(t);
            } else if (j.contains("tap")) {
                const json& t = j["tap"];
                e.kind = Event::Kind::Tap;
                e.touch.id = touchId(t);
                // A named object takes precedence, and x and y beside it are not read.
                if (t.is_object() && t.contains("object")) {
                    e.object = t["object"].get<std::string>();
                    // An empty object is how queue recognises a tap at a position, so an empty
                    // name must not be stored.
                    if (e.object.empty())
                        fail("a tap's object is a path such as Canvas/Screen/Button");
                } else {
                    e.touch.position = point(t);
                }
            } else if (j.contains("key")) {
                e.kind = Event::Kind::Key;
                if (!j["key"].is_string() || !keyByName(j["key"].get<std::string>(), e.key)) {
                    fail(
                        "a key is left, right, up, down, back, return, space, tab, 1 to 6, kp1 to "
                        "kp6 "
                        "or f11");
                }
            } else if (j.contains("pointer")) {
                e.kind = Event::Kind::Pointer;
                const std::string p = j["pointer"].get<std::string>();
                if (p != "down" && p != "up") fail("a pointer is \"down\" or \"up\"");
                e.down = p == "down";
            } else {
                fail("each line needs one of touch, tap, key or pointer");
            }
        } catch (const json::exception& ex) {
            fail(std::string("bad value: ") + ex.what());
        } catch (const BadValue& bad) {
            fail(bad.why);
        }
        // A multimap puts equal keys in order of insertion, so events of one frame keep the order
        // of their lines, while the frames themselves may come in any order.
        script.events_.emplace(frame, e);
    }
    return script;
}

InputScript InputScript::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string() + ": cannot be read");
    // Read in blocks up to the bound, so that a file that grows, or never ends, stops there.
    std::string text;
    std::array<char, 1 << 16> block;
    // The last block is usually short: read then reports failure although gcount is above zero,
    // and its bytes still have to be appended. The next read gets nothing and ends the loop.
    while (in.read(block.data(), block.size()) || in.gcount() > 0) {
        text.append(block.data(), static_cast<std::size_t>(in.gcount()));
        // Checked after each block, so the text exceeds the bound by at most one block of 65536
        // bytes before the throw. A file of exactly 64 MiB is accepted.
        if (text.size() > kLargestFile) {
            throw ContentError(file.string() + ": larger than an input script may be (" +
                               std::to_string(kLargestFile >> 20) + " MiB)");
        }
    }
    // Reaching the end of the file sets eof and fail but not bad, so this singles out a real read
    // error and keeps half a script from being parsed.
    if (in.bad()) throw ContentError(file.string() + ": cannot be read");
    return parse(text, file.string());
}

void InputScript::queue(std::uint64_t frame, Input& input, const Locator& locate) const {
    // The range is empty for a frame with no events. Nothing is consumed, so asking for the same
    // frame again queues the same events again.
    auto [begin, end] = events_.equal_range(frame);
    for (auto it = begin; it != end; ++it) {
        const Event& e = it->second;
        switch (e.kind) {
            case Event::Kind::Touch:
                input.queueTouch(e.touch);
                break;
            case Event::Kind::Tap:
                if (e.object.empty()) {
                    input.queueTap(e.touch.position, e.touch.id);
                } else if (const std::optional<Vec2> at =
                               locate ? locate(e.object) : std::nullopt) {
                    input.queueTap(*at, e.touch.id);
                } else {
                    // warn prints once per message; with the frame number in the text, a miss in
                    // another frame is reported as well.
                    warn("input", "frame " + std::to_string(frame) + ": no " + e.object +
                                      " on the screen to tap");
                }
                break;
            case Event::Kind::Key:
                input.queueKey(e.key);
                break;
            case Event::Kind::Pointer:
                input.setPointerHeld(e.down);
                break;
        }
    }
}

// Frames count from 1, so 0 can stand for an empty script. Otherwise the last key of the sorted
// map is the highest frame.
std::uint64_t InputScript::lastFrame() const {
    return events_.empty() ? 0 : events_.rbegin()->first;
}

}  // namespace engine
