#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "e2e/GameSession.h"
#include "platform/render/RenderSystem.h"

namespace {

using e2e::Device;
using e2e::GameSession;

bool same(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f &&
           std::abs(a.b - b.b) < 0.02f;
}

// While a popup or a screen grows in, the edge of the screen is as dark as the backdrop next to
// it: no band of the screen beneath shows around a backdrop that has not reached full size.
TEST(ScreenEdge, NoLighterBandWhileAPopupOrScreenGrowsIn) {
    struct Case {
        const char* what;
        std::function<void(GameSession&)> open;
        int inside = 120;  // a column inside the backdrop but left of any card
    };
    const Case cases[] = {
        {"the exit popup", [](GameSession& s) { s.input().queueKey(engine::Key::Back); }},
        {"the statistics screen", [](GameSession& s) { ASSERT_TRUE(s.press("open")); }},
        {"the rating popup", [](GameSession& s) { ASSERT_TRUE(s.press("openRatePopup")); }},
        {"the leaderboards", [](GameSession& s) { ASSERT_TRUE(s.press("OpenLeaderboards")); }, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Device phone;
        GameSession s(phone);
        s.engine->setDrawing(true);
        ASSERT_TRUE(
            s.until([&] { return s.screen() == "MainScreen" && s.ui().currentScreen->isOpen; }));
        // Over the plain sky of the camera, so that any band beneath a backdrop shows.
        s.world().destroy(*s.game().backgroundObject);
        s.frames(60);
        c.open(s);
        const engine::RenderSystem& render = s.world().render();
        bool grown = false;
        for (int frame = 0; frame < 40; ++frame) {
            s.frames(1);
            // A row at mid-height, on the left, where nothing but backdrops is drawn.
            if (!same(render.pixel(1, 360), render.pixel(c.inside, 360))) {
                ADD_FAILURE() << "a band at the left edge, frame " << frame;
                break;
            }
            grown =
                grown || !same(render.pixel(c.inside, 360), engine::Color{0.106f, 0.141f, 0.2f, 1});
        }
        EXPECT_TRUE(grown) << "the backdrop came up";
        EXPECT_NE(s.screen(), "MainScreen");
    }
}

}  // namespace
