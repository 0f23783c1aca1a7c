#include <gtest/gtest.h>

#include "UiWorld.h"
#include "platform/ui/Button.h"

using engine::Vec2;
using uitest::Shop;

namespace {

// A modal panel's backdrop: a rect that keeps touches from what is drawn beneath it.
TEST(TouchBlocker, ATouchOnABlockerReachesOnlyWhatIsDrawnOverIt) {
    struct Case {
        const char* name;
        bool blockerFirst;  // the blocker is an earlier sibling: drawn beneath the button
        bool blockerActive;
        Vec2 blockerSize;  // centred on the button
        std::vector<int> clicks;
    };
    const Case cases[] = {
        {"covered", false, true, {1280, 720}, {}},
        {"beneath", true, true, {1280, 720}, {1}},
        {"hidden", false, false, {1280, 720}, {1}},
        {"covering another part", false, true, {100, 50}, {1}},  // the tap is off its corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::UiWorld ui;
        Shop& shop = ui.world.createObject("Shop").addComponent<Shop>();
        auto makeBlocker = [&] {
            engine::GameObject& b = ui.element("blocker", {0, 0}, c.blockerSize);
            b.getComponent<engine::UiRect>()->blocksTouches = true;
            b.setActive(c.blockerActive);
            return &b;
        };
        if (c.blockerFirst) makeBlocker();
        engine::GameObject& o = ui.element("button", {0, 0}, {300, 200});
        o.addComponent<engine::Button>().onClick = {&shop, "open", 1};
        if (!c.blockerFirst) makeBlocker();
        ui.engine.step();
        // Near the button's top-left corner, clear of a small blocker in its middle.
        ui.engine.input().queueTap(ui.touchAt(500, 270));
        ui.engine.step();
        ui.engine.step();
        EXPECT_EQ(shop.opened, c.clicks);
    }
}

TEST(TouchBlocker, ButtonsOnTheBlockerAndBelowItStillTakeTouches) {
    uitest::UiWorld ui;
    Shop& shop = ui.world.createObject("Shop").addComponent<Shop>();
    engine::GameObject& beneath = ui.element("beneath", {0, 0}, {300, 200});
    beneath.addComponent<engine::Button>().onClick = {&shop, "open", 1};
    engine::GameObject& panel = ui.element("panel", {0, 0}, {1280, 720});
    panel.getComponent<engine::UiRect>()->blocksTouches = true;
    panel.addComponent<engine::Button>().onClick = {&shop, "open", 2};
    engine::GameObject& yes = ui.element("yes", {0, 0}, {300, 200}, &panel);
    yes.addComponent<engine::Button>().onClick = {&shop, "open", 3};
    ui.engine.step();
    ui.engine.input().queueTap(ui.touchAt(640, 360));
    ui.engine.step();
    ui.engine.step();
    EXPECT_EQ(shop.opened, (std::vector<int>{2, 3}));
}

}  // namespace
