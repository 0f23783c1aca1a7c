/*
 * Checks the pop-up slots that show a short text or picture during play. A call to init starts a
 * slot, and the frames after it grow the slot, hold it until a second of game time has passed and
 * then shrink it. Text and picture slots differ in how they start: a text restarts from a small
 * size, while a picture moves to the front and grows on from the size it has.
 */
#include <gtest/gtest.h>

#include "interface/FloatingText.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"

namespace {

// A canvas with a text slot and two picture slots, as the game screen has them.
struct Slots {
    engine::Engine engine{engine::EngineSettings{}};
    engine::World& world = engine.world();
    engine::GameObject& canvas = world.createObject("Canvas");
    // slot() uses the world and the canvas, so both must be declared above. The order here also
    // fixes the sibling indices: 0, 1 and 2.
    engine::GameObject& textSlot = slot("Souls");
    engine::GameObject& pictureSlot = slot("Block");
    engine::GameObject& otherPicture = slot("Drain");
    FloatingText& text = *textSlot.getComponent<FloatingText>();
    FloatingText& picture = *pictureSlot.getComponent<FloatingText>();

    Slots() {
        canvas.addComponent<engine::Canvas>();
        textSlot.addComponent<engine::Label>().text = "old";
        picture.isImage = true;
        pictureSlot.addComponent<engine::Image>();
        // Starts the picture at nothing, so that any size seen later was reached by growing.
        pictureSlot.setLocalScale({0, 0, 0});
        engine.step();
    }

    engine::GameObject& slot(const char* name) {
        engine::GameObject& o = world.createObject(name, &canvas);
        o.addComponent<engine::UiRect>();
        o.addComponent<FloatingText>();
        return o;
    }

    void run(double seconds) {
        // The half rounds to the nearest frame; a product such as 53.999 would otherwise be cut to
        // 53 instead of 54.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i)
            engine.step();
    }
};

TEST(FloatingText, ATextGrowsInLingersForASecondAndShrinksAway) {
    Slots s;
    s.text.init("+6 SOULS");
    auto* label = s.textSlot.getComponent<engine::Label>();
    EXPECT_EQ(label->text, "+6 SOULS");
    EXPECT_EQ(label->color, (engine::Color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(s.textSlot.localScale().x, 0.1f);
    s.run(0.9);
    EXPECT_GT(s.textSlot.localScale().x, 0.95f) << "grown to nearly full size within the second";
    EXPECT_LE(s.textSlot.localScale().x, 1.0f);
    EXPECT_EQ(s.textSlot.localScale().z, 0.0f);
    s.run(0.6);
    EXPECT_LT(s.textSlot.localScale().x, 0.05f) << "shrunk away after its second";
}

TEST(FloatingText, ASecondInitRestartsTheSecondAndATextFromSmall) {
    Slots s;
    s.text.init("MISSED!");
    s.run(0.8);
    s.text.init("MISSED!");
    EXPECT_FLOAT_EQ(s.textSlot.localScale().x, 0.1f) << "a text slot jumps back to small";
    s.run(0.9);
    // Without the restart the slot would have begun to shrink 1 s after the first call and be
    // almost gone by now.
    EXPECT_GT(s.textSlot.localScale().x, 0.95f) << "still up 1.7 s after the first call";
}

TEST(FloatingText, APictureComesToTheFrontAndGrowsFromItsSize) {
    Slots s;
    s.picture.init("");
    // It moves from index 1 to 2, the last place, and later siblings are drawn over earlier ones.
    EXPECT_EQ(s.pictureSlot.siblingIndex(), 2) << "drawn over the other slots";
    EXPECT_EQ(s.pictureSlot.localScale().x, 0.0f) << "a picture keeps the size it had";
    s.run(0.5);
    const float half = s.pictureSlot.localScale().x;
    EXPECT_GT(half, 0.5f);
    s.picture.init("");
    EXPECT_EQ(s.pictureSlot.localScale().x, half) << "and grows on from there";
}

TEST(FloatingText, PausedTimeHoldsItsSize) {
    Slots s;
    s.text.init("+6 SOULS");
    s.run(0.5);
    s.world.clock().setTimeScale(0.0001f);
    const float before = s.textSlot.localScale().x;
    s.run(3);
    // Three seconds at this scale add only 0.0003 s; on real time the slot would have passed its
    // second and shrunk away.
    EXPECT_NEAR(s.textSlot.localScale().x, before, 0.001f);
}

}  // namespace
