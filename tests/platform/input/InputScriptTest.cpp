#include <gtest/gtest.h>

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
    engine::Engine e(engine::EngineSettings{});
    e.setInputScript(&script);
    const Input& in = e.input();

    e.step();
    EXPECT_TRUE(in.touches().empty());
    e.step();  // frame 2
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].id, 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(in.touches()[0].position, (engine::Vec2{1000, 300}));
    EXPECT_FALSE(in.anyKeyDown());
    e.step();  // frame 3: the finger rests, a key goes down for this frame only
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
    EXPECT_TRUE(in.keyDown(Key::Keypad4));
    e.step();  // frame 4: the finger lifts; a tap begins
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

TEST(InputScript, BadLinesNameTheSourceAndLine) {
    const char* cases[] = {
        "{\"frame\": 1, \"key\": \"pageup\"}",
        "{\"frame\": 0, \"key\": \"left\"}",
        "{\"key\": \"left\"}",
        "{\"frame\": 1, \"touch\": {\"phase\": \"held\", \"x\": 1, \"y\": 1}}",
        "{\"frame\": 1, \"tap\": {\"x\": \"one\", \"y\": 1}}",
        "{\"frame\": 1}",
        "not json",
    };
    for (const char* line : cases) {
        try {
            InputScript::parse(std::string("{\"frame\": 1, \"key\": \"left\"}\n") + line,
                               "run.jsonl");
            ADD_FAILURE() << "accepted: " << line;
        } catch (const engine::ContentError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("run.jsonl:2: ", 0), 0u) << e.what();
        }
    }
}

}  // namespace
