/*
 * Exercises the camera manager's full-screen flash and tint, and the separate fader, inside the
 * small menu scene of PresentationWorld. Each test starts an effect, runs a stretch of frames and
 * compares the colour with what the speed predicts: opacity falls by the speed per second of game
 * time.
 */
#include <gtest/gtest.h>

#include "interface/Fader.h"
#include "interface/PresentationWorld.h"
#include "platform/ui/Image.h"

namespace {

using presentationtest::PresentationWorld;

TEST(CameraEffects, AFlashAtSpeedOneFadesInOneSecond) {
    PresentationWorld w;
    w.camera().flash({1, 1, 1, 1}, 1);
    EXPECT_EQ(w.camera().flashColor(), (engine::Color{1, 1, 1, 1}));
    w.run(0.5);
    // At 60 frames a second one frame changes the opacity by about 0.017, so the tolerance leaves
    // room for a frame more or less.
    EXPECT_NEAR(w.camera().flashColor().a, 0.5f, 0.02f);
    EXPECT_EQ(w.camera().flashColor().r, 1) << "only the opacity fades";
    w.run(0.55);
    EXPECT_EQ(w.camera().flashColor(), (engine::Color{0, 0, 0, 0}));
}

TEST(CameraEffects, ASecondFlashReplacesTheFirstAtOnce) {
    PresentationWorld w;
    w.camera().flash({1, 1, 1, 1}, 1);
    w.run(0.3);
    w.camera().flash({1, 0, 0, 1}, 3);
    EXPECT_EQ(w.camera().flashColor(), (engine::Color{1, 0, 0, 1}));
    w.run(0.2);
    // The new flash starts from its own full opacity: 1 - 3 * 0.2 = 0.4.
    EXPECT_NEAR(w.camera().flashColor().a, 0.4f, 0.03f);
}

TEST(CameraEffects, AFlashNearlyStopsWhilePausedAndAnEmptyOneStaysIdle) {
    PresentationWorld w;
    w.camera().flash({1, 1, 1, 1}, 1);
    w.world().clock().setTimeScale(0.0001f);
    // Five seconds at this scale are 0.0005 s of game time, so the opacity should only drop to
    // about 0.9995.
    w.run(5);
    EXPECT_GT(w.camera().flashColor().a, 0.99f);

    w.world().clock().setTimeScale(1);
    w.camera().flash({1, 1, 1, 0}, 1);
    w.run(0.1);
    // A flash that has run out is cleared to all zeros; one that starts with no opacity keeps the
    // colour it was given.
    EXPECT_EQ(w.camera().flashColor(), (engine::Color{1, 1, 1, 0}));
}

TEST(CameraEffects, TheTintSwitchesAndFlashesItsColourBothWays) {
    PresentationWorld w;
    w.camera().toggleGrayscale(true, {0, 0, 0, 0.6f});
    EXPECT_TRUE(w.camera().tintShown());
    EXPECT_EQ(w.camera().tintColor(), (engine::Color{0, 0, 0, 0.6f}));
    EXPECT_EQ(w.camera().flashColor(), (engine::Color{0, 0, 0, 0.6f}));
    w.run(0.5);
    EXPECT_EQ(w.camera().flashColor().a, 0) << "speed 2 fades 0.6 within 0.3 s";

    w.camera().toggleGrayscale(false, {0.5f, 1, 0.5f, 0.4f});
    EXPECT_FALSE(w.camera().tintShown());
    EXPECT_EQ(w.camera().flashColor(), (engine::Color{0.5f, 1, 0.5f, 0.4f}));
}

TEST(CameraEffects, AFadeOutHidesItselfAndAFadeInLoadsItsSceneAfterHalfASecond) {
    PresentationWorld w;
    w.content.write("scenes/fader.json", R"({"objects": [
        { "name": "Canvas", "components": [ {"type": "Canvas"} ], "children": [
          { "name": "Fader", "components": [ {"type": "UiRect"}, {"type": "Image"},
                                             {"type": "Fader"} ] } ] } ]})");
    // Loaded on top, so the managers' scene stays and the fader joins it.
    w.world().loadSceneNow("scenes/fader", engine::LoadMode::OnTop, 7);
    engine::Image& image = *Fader::fader;
    EXPECT_FALSE(image.gameObject().activeSelf()) << "hidden from the start";

    Fader::fade(2, {0, 0, 0, 1}, false, 0);
    EXPECT_TRUE(image.gameObject().activeSelf());
    EXPECT_EQ(image.color.a, 1);
    // At speed 2 a full fade takes half a second; 0.6 s also covers the frame in which the fader
    // hides itself.
    w.run(0.6);
    EXPECT_FALSE(Fader::fading);
    EXPECT_FALSE(image.gameObject().activeSelf());
    EXPECT_EQ(image.color.a, 0);

    Fader::fade(2, {0, 0, 0, 1}, true, 0);
    w.run(0.45);
    EXPECT_TRUE(Fader::fading);
    w.run(0.1);
    EXPECT_FALSE(Fader::fading) << "opaque after half a second: the menu loads again";
    // Gives the requested load some frames to happen. From here on the image reference belongs to
    // a scene that has been replaced and must not be used.
    w.run(0.1);
    EXPECT_EQ(w.world().find("Fader"), nullptr) << "the scene loaded alone, without the fader";
}

}  // namespace
