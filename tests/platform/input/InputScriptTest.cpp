#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/InputScript.h"
#include "platform/resources/ContentError.h"

using engine::Input;
using engine::InputScript;
using engine::Key;
using engine::TouchPhase;

namespace {

TEST(InputScript, ReproducesTouchesKeysAndThePointerInTheirFrames) {
    const InputScript script = InputScript::parse(
        "{\"frame\": 2, \"touch\": {\"id\": 1, \"phase\": \"began\", \"x\": 1000, \"y\": 300}}\n"
        "# comments and blank lines are skipped\n\n"
        "{\"frame\": 3, \"key\": \"kp4\"}\n"
        "{\"frame\": 4, \"touch\": {\"id\": 1, \"phase\": \"ended\", \"x\": 1010, \"y\": 310}}\n"
        "{\"frame\": 4, \"tap\": {\"x\": 5, \"y\": 6}}\n"
        "{\"frame\": 6, \"pointer\": \"down\"}\n",
        "script");
    // Declared after the script, so the engine is destroyed first and its pointer to the script
    // stays good while it lives.
    engine::Engine e(engine::EngineSettings{});
    e.setInputScript(&script);
    // Held as a reference across the steps, so each check sees the state of the latest frame.
    const Input& in = e.input();

    // Frames count from 1, so this step is frame 1, for which the script has nothing.
    e.step();
    EXPECT_TRUE(in.touches().empty());
    e.step();  // frame 2
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].id, 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(in.touches()[0].position, (engine::Vec2{1000, 300}));
    EXPECT_FALSE(in.anyKeyDown());
    e.step();  // frame 3: the finger rests, a key goes down for this frame only
    // The script says nothing of the finger in frame 3; a touch that began stays down until its
    // ended line.
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
    EXPECT_TRUE(in.keyDown(Key::Keypad4));
    e.step();  // frame 4: the finger lifts; a tap begins
    // The scripted finger comes first and the tap second. The tap's one line yields Began in frame
    // 4 and Ended in frame 5.
    ASSERT_EQ(in.touches().size(), 2u);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(in.touches()[1].phase, TouchPhase::Began);
    EXPECT_FALSE(in.keyDown(Key::Keypad4));
    e.step();  // frame 5: the tap ends
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    e.step();  // frame 6
    EXPECT_TRUE(in.touches().empty());
    EXPECT_TRUE(in.pointerHeld());
}

// A tap may name a control; the engine asks where it is shown when the tap's frame comes, and a
// control that is not shown is not tapped at all.
TEST(InputScript, ATapOnANamedObjectLandsWhereTheLocatorPlacesIt) {
    const InputScript script = InputScript::parse(
        "{\"frame\": 1, \"tap\": {\"object\": \"Canvas/Menu/Play\"}}\n"
        "{\"frame\": 2, \"tap\": {\"object\": \"Canvas/Menu/Gone\"}}\n",
        "script");
    engine::Engine e(engine::EngineSettings{});
    std::vector<std::string> asked;
    e.setInputScript(&script, [&](std::string_view object) -> std::optional<engine::Vec2> {
        asked.emplace_back(object);
        if (object == "Canvas/Menu/Play") return engine::Vec2{640, 200};
        return std::nullopt;
    });
    e.step();
    ASSERT_EQ(e.input().touches().size(), 1u);
    EXPECT_EQ(e.input().touches()[0].position, (engine::Vec2{640, 200}));
    e.step();  // the first tap ends; the missing control adds nothing
    e.step();
    EXPECT_TRUE(e.input().touches().empty());
    EXPECT_EQ(asked, (std::vector<std::string>{"Canvas/Menu/Play", "Canvas/Menu/Gone"}));
}

TEST(InputScript, BadLinesNameTheSourceAndLine) {
    const struct {
        const char* line;
        const char* says;  // part of the message beyond the line's name
    } cases[] = {
        {"{\"frame\": 1, \"key\": \"pageup\"}", "a key is"},
        {"{\"frame\": 0, \"key\": \"left\"}", "frames count from 1"},
        {"{\"key\": \"left\"}", "frame"},
        {"{\"frame\": 1, \"touch\": {\"phase\": \"held\", \"x\": 1, \"y\": 1}}", "phase"},
        {"{\"frame\": 1, \"tap\": {\"x\": \"one\", \"y\": 1}}", "bad value"},
        {"{\"frame\": 1}", "one of touch"},
        {"not json", "not a JSON object"},
        // Numbers that would overflow where they go.
        {"{\"frame\": 1, \"touch\": {\"id\": 1e10, \"phase\": \"began\", \"x\": 1, \"y\": 1}}",
         "touch id"},
        {"{\"frame\": 1, \"touch\": {\"id\": -2147483649, \"phase\": \"began\", \"x\": 1, "
         "\"y\": 1}}",
         "touch id"},
        {"{\"frame\": 1, \"tap\": {\"id\": 4294967296, \"x\": 1, \"y\": 1}}", "touch id"},
        {"{\"frame\": 1, \"tap\": {\"id\": 1.5, \"x\": 1, \"y\": 1}}", "touch id"},
        {"{\"frame\": 1, \"tap\": {\"x\": 1e39, \"y\": 1}}", "x is a number of pixels"},
        {"{\"frame\": 1, \"tap\": {\"object\": \"\"}}", "a tap's object is a path"},
        {"{\"frame\": 1, \"tap\": {\"object\": 7}}", "bad value"},
        {"{\"frame\": 18446744073709551615, \"key\": \"left\"}", "frames count from 1 to"},
        {"{\"frame\": 9223372036854775808, \"key\": \"left\"}", "frames count from 1 to"},
    };
    for (const auto& c : cases) {
        try {
            InputScript::parse(std::string("{\"frame\": 1, \"key\": \"left\"}\n") + c.line,
                               "run.jsonl");
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const engine::ContentError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("run.jsonl:2: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
    // The largest frame a script may name still runs to its end.
    EXPECT_EQ(InputScript::parse("{\"frame\": 9223372036854775807, \"key\": \"left\"}", "big")
                  .lastFrame(),
              9223372036854775807u);
}

// A file may grow after the flags were checked, or be a device that never ends: the reading stops
// at the bound instead of taking memory until the system ends the game.
TEST(InputScript, AFileBeyondTheLargestIsRefusedWhereItsBoundIsPassed) {
    namespace fs = std::filesystem;
    const fs::path file =
        fs::temp_directory_path() /
        ("sidestrike-script-" + std::to_string(std::random_device{}()) + ".jsonl");
    const auto messageFor = [&](std::uintmax_t size) -> std::string {
        std::ofstream(file, std::ios::binary) << "{\"frame\": 1, \"key\": \"left\"}\n";
        // The rest is zeros, which keep the file sparse and make a second line that is no JSON.
        fs::resize_file(file, size);
        try {
            InputScript::load(file);
        } catch (const engine::ContentError& e) {
            return e.what();
        }
        return "read";
    };
    // At the bound the whole file is read, up to its second line; past it, nothing is parsed.
    EXPECT_EQ(messageFor(InputScript::kLargestFile).rfind(file.string() + ":2: ", 0), 0u);
    EXPECT_EQ(messageFor(InputScript::kLargestFile + 1),
              file.string() + ": larger than an input script may be (64 MiB)");
    fs::remove(file);
    if (fs::exists("/dev/zero")) {
        EXPECT_THROW(InputScript::load("/dev/zero"), engine::ContentError);
    }
}

}  // namespace
