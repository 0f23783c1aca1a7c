#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "GameSession.h"
#include "interface/ToastManager.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"

namespace {

using e2e::Device;
using e2e::GameSession;

std::vector<std::uint8_t> pixelsOf(const engine::RenderSystem& render) {
    const SDL_Surface* s = render.target().surface();
    const auto* p = static_cast<const std::uint8_t*>(s->pixels);
    return {p, p + static_cast<std::ptrdiff_t>(s->pitch) * s->h};
}

// A run paused from its corner button, drawn every frame as a window draws it, once the pause
// screen has opened and the camera has stopped.
class StillScreen : public ::testing::Test {
protected:
    Device phone;
    GameSession s{phone};
    engine::RenderSystem& render = s.world().render();

    void SetUp() override {
        ASSERT_TRUE(s.startRun());
        s.input().queueTap({1260, 700});
        ASSERT_TRUE(s.until(
            [&] { return s.screen() == "PauseScreen" && s.ui().currentScreen->isOpen; }, 120));
        s.engine->setDrawing(true);
        ASSERT_TRUE(s.until([&] { return unsentInARow(5); }, 600)) << "the pause screen settles";
    }

    // Steps one frame; whether it was drawn.
    bool drawn() {
        const std::uint64_t before = render.framesRedrawn();
        s.frames(1);
        return render.framesRedrawn() != before;
    }
    bool unsentInARow(int frames) {
        for (int i = 0; i < frames; ++i) {
            if (drawn()) return false;
        }
        return true;
    }
    // Whether one of the next `frames` frames is drawn.
    bool drawnWithin(int frames) {
        for (int i = 0; i < frames; ++i) {
            if (drawn()) return true;
        }
        return false;
    }
    engine::Button& resumeButton() {
        for (engine::Button* b :
             s.ui().currentScreen->gameObject().getComponentsInChildren<engine::Button>()) {
            if (b->onClick.bound() && b->onClick.calls.front().operation == "play") return *b;
        }
        throw std::runtime_error("no resume button");
    }
};

TEST_F(StillScreen, AnUnchangedPausedScreenIsNotDrawnFrameAfterFrame) {
    int sent = 0;
    for (int i = 0; i < 120; ++i) {
        if (drawn()) {
            ++sent;
            continue;
        }
        if (i % 8) continue;
        // What the target holds is what drawing this frame afresh gives.
        const std::vector<std::uint8_t> kept = pixelsOf(render);
        render.redrawNextFrame();
        render.draw();
        ASSERT_EQ(kept, pixelsOf(render)) << "frame " << i;
    }
    // The world creeps on at a ten-thousandth of its speed behind the pause, and now and then
    // a limb of the fighters reaches the next pixel.
    EXPECT_LT(sent, 12) << "of 120 frames";
}

TEST_F(StillScreen, ItIsDrawnAgainTheFrameAnythingOnItChanges) {
    engine::Button& resume = resumeButton();
    const engine::ScreenRect r = resume.getComponent<engine::UiRect>()->screenRect();
    const engine::Vec2 middle{r.x + r.width / 2, 719 - (r.y + r.height / 2)};
    engine::Label* caption =
        s.ui().currentScreen->gameObject().getComponentsInChildren<engine::Label>().front();
    const std::string captionText = caption->text;
    engine::SpriteRenderer* body =
        s.player()->gameObject().getComponentsInChildren<engine::SpriteRenderer>().front();
    const struct {
        const char* what;
        std::function<void()> change, undo;
        int within;  // frames
    } cases[] = {
        {"a finger held on the resume button tints it",
         [&] {
             s.input().queueTouch({0, engine::TouchPhase::Began, middle});
         },
         [&] {
             // Off the button before lifting, so the press does not resume the run.
             s.input().queueTouch({0, engine::TouchPhase::Moved, {5, 5}});
             s.frames(1);
             s.input().queueTouch({0, engine::TouchPhase::Ended, {5, 5}});
         },
         1},
        {"a toast opens", [&] { ToastManager::instance->newToast("Hold on", 30, 0); },
         [&] { ToastManager::instance->close(true); }, 10},
        {"a label's text", [&] { caption->text = "WAIT"; }, [&] { caption->text = captionText; },
         1},
        {"a sprite's colour",
         [&] {
             body->color = {1, 0.3f, 0.3f, 1};
         },
         [&, was = body->color] { body->color = was; }, 1},
        {"a frame of the fighters' animations at full speed",
         [&] { s.world().clock().setTimeScale(1); },
         [&] { s.world().clock().setTimeScale(0.0001f); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_TRUE(drawnWithin(c.within));
        c.undo();
        EXPECT_TRUE(s.until([&] { return unsentInARow(5); }, 600)) << "and it settles again";
        EXPECT_EQ(s.screen(), "PauseScreen");
    }
}

TEST_F(StillScreen, AForcedRedrawIsDrawnAndAFightIsDrawnEveryFrame) {
    render.redrawNextFrame();
    EXPECT_TRUE(drawn());
    EXPECT_FALSE(drawn());

    s.engine->setDrawing(false);  // through the countdown
    ASSERT_TRUE(s.press("play"));
    ASSERT_TRUE(s.until([&] { return !s.ui().paused; }, 400));
    s.engine->setDrawing(true);
    int sent = 0;
    for (int i = 0; i < 60; ++i)
        sent += drawn() ? 1 : 0;
    EXPECT_EQ(sent, 60);
}

}  // namespace
