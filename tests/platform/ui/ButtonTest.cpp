/*
 * Drives buttons with queued and hand-made touches and reads the outcome from a Shop component
 * that records each argument it is opened with. The flow is the same throughout: a step lays out
 * the interface, the screen rectangle gives a touch position, further steps deliver the touch
 * phases, and the click arrives with the end of the touch. One test loads a full authored scene
 * and also checks pixels; the others build their widgets in code. Screen rectangles count y from
 * the top, touch positions from the bottom.
 */
#include <gtest/gtest.h>

#include "../core/TestWorld.h"
#include "UiWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"

using engine::Color;
using engine::TouchPhase;
using engine::Vec2;
using uitest::near;
using uitest::Shop;

namespace {

// The authored forms of a canvas, a label, an image and a button.
const char* kShopScene = R"({
  "objects": [
    { "name": "Shop", "components": [ { "type": "Shop" } ] },
    { "name": "Canvas",
      "components": [ { "type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 0 } ],
      "children": [
        { "name": "Title", "components": [
            { "type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
              "anchoredPosition": [0, -20], "sizeDelta": [600, 80] },
            { "type": "Label", "text": "Shop", "fontSize": 48, "bold": true, "color": "#ffd040",
              "alignment": "top center" } ] },
        { "name": "Buy",
          "components": [
            { "type": "UiRect", "anchoredPosition": [0, -100], "sizeDelta": [240, 90] },
            { "type": "Image", "color": "#3080ff" },
            { "type": "Button", "pressedTint": [0.5, 0.5, 0.5],
              "onClick": { "target": "Shop", "component": "Shop", "operation": "open", "int": 3 } } ],
          "children": [
            { "name": "Text", "components": [
                { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                { "type": "Label", "text": "Buy", "fontSize": 36 } ] } ] } ] } ]
})";

TEST(Button, AnAuthoredButtonCallsItsOperationOnceATapWithItsArgument) {
    enginetest::TempContent content;
    content.write("scenes/shop.json", kShopScene);
    uitest::UiWorld ui(1280, 720, content.root());
    // The test world comes with a canvas of its own. It goes before the scene is loaded, so the
    // authored canvas is the one that draws and takes touches.
    ui.world.destroyImmediate(ui.canvasObject);
    ui.world.loadSceneNow("scenes/shop");
    Shop* shop = ui.world.find("Shop")->getComponent<Shop>();
    engine::GameObject* buy = ui.world.find("Buy");
    // The rectangle is read after a step, when layout has placed the button.
    ui.engine.step();
    const engine::ScreenRect r = buy->getComponent<engine::UiRect>()->screenRect();
    // The centre of the 1280 by 720 screen is (640, 360). An anchored y of -100 moves the button's
    // centre down to row 460, and half of 240 by 90 taken off gives the corner (520, 415).
    EXPECT_EQ(r, (engine::ScreenRect{520, 415, 240, 90})) << "100 reference pixels below centre";

    // The authored "#3080ff" as fractions: 0x30 is 48 of 255, 0x80 is 128 of 255, and ff is 1.
    const Color blue{0x30 / 255.0f, 0x80 / 255.0f, 1, 1};
    // A corner of the button, clear of its text.
    EXPECT_TRUE(near(ui.at(525, 500), blue));
    // A tap takes two steps: the first shows it as begun, the next as ended.
    ui.engine.input().queueTap(ui.touchAt(r));
    ui.engine.step();
    EXPECT_TRUE(buy->getComponent<engine::Button>()->pressed());
    // The pressed tint multiplies the image's colour channel by channel, so the blue channel falls
    // from 1 to 0.5 and the opacity stays.
    EXPECT_TRUE(near(ui.at(525, 500), {blue.r * 0.5f, blue.g * 0.5f, 0.5f, 1})) << "pressed look";
    EXPECT_TRUE(shop->opened.empty()) << "nothing until the touch ends";
    ui.engine.step();
    EXPECT_EQ(shop->opened, std::vector<int>{3});
    EXPECT_TRUE(near(ui.at(525, 500), blue));
    // More steps without a new touch must not repeat the click.
    for (int i = 0; i < 3; ++i)
        ui.engine.step();
    EXPECT_EQ(shop->opened, std::vector<int>{3}) << "once";
    EXPECT_GT(ui.world.find("Title")->getComponent<engine::Label>()->renderCount(), 0u);
}

TEST(Button, OnlyATouchThatBeginsAndEndsOnTheButtonClicksIt) {
    // Mirrored is a touch placed at the button's centre with y still counted from the top, which
    // is the wrong way round for a touch.
    enum Where { In, Out, Mirrored };
    struct Case {
        const char* name;
        std::vector<std::pair<TouchPhase, Where>> frames;
        int clicks;
        bool interactable = true;
        bool groupInteractable = true;
    };
    const auto B = TouchPhase::Began, M = TouchPhase::Moved, E = TouchPhase::Ended;
    // The middle of the touch does not matter, just its two ends: sliding off and back still
    // clicks, while beginning outside does not, even if the touch ends inside. The last two cases
    // repeat a good tap with the button or its group locked.
    const Case cases[] = {
        {"tap", {{B, In}, {E, In}}, 1},
        {"held, slid off and back", {{B, In}, {M, Out}, {M, In}, {E, In}}, 1},
        {"slid off", {{B, In}, {M, Out}, {E, Out}}, 0},
        {"slid on", {{B, Out}, {M, In}, {E, In}}, 0},
        {"upside down", {{B, Mirrored}, {E, Mirrored}}, 0},
        {"not interactable", {{B, In}, {E, In}}, 0, false},
        {"in a locked group", {{B, In}, {E, In}}, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::UiWorld ui;
        Shop& shop = ui.world.createObject("Shop").addComponent<Shop>();
        engine::GameObject& group = ui.element("group", {0, 0}, {1280, 720});
        group.addComponent<engine::CanvasGroup>().interactable = c.groupInteractable;
        // High above the middle, so that the same position counted from the wrong edge misses.
        engine::GameObject& o = ui.element("button", {0, 200}, {200, 100}, &group);
        o.addComponent<engine::Image>();
        auto& button = o.addComponent<engine::Button>();
        button.onClick = {&shop, "open", 7};
        button.interactable = c.interactable;
        ui.engine.step();
        const engine::ScreenRect r = o.getComponent<engine::UiRect>()->screenRect();
        for (const auto& [phase, where] : c.frames) {
            const Vec2 p = where == In    ? ui.touchAt(r)
                           : where == Out ? Vec2{10, 10}
                                          : Vec2{r.x + r.width / 2, r.y + r.height / 2};
            ui.touch(0, phase, p);
        }
        ui.engine.step();
        // Expects one 7 per click, so a wrong count and a wrong argument both fail here.
        EXPECT_EQ(shop.opened, std::vector<int>(static_cast<std::size_t>(c.clicks), 7));
    }
}

TEST(Button, ButtonsTakeNoTouchAwayFromOneAnotherOrFromTheGame) {
    uitest::UiWorld ui;
    Shop& shop = ui.world.createObject("Shop").addComponent<Shop>();
    // Both buttons cover the same area, so a button that used up the touch would leave the other
    // without its click.
    for (int i : {1, 2}) {
        engine::GameObject& o = ui.element("button", {0, 0}, {200, 100});
        o.addComponent<engine::Button>().onClick = {&shop, "open", i};
    }
    // The middle of the screen is the same point whichever edge y is counted from.
    ui.engine.input().queueTap({640, 360});
    ui.engine.step();
    ASSERT_EQ(ui.engine.input().touches().size(), 1u);
    EXPECT_EQ(ui.engine.input().touches()[0].phase, TouchPhase::Began);
    ui.engine.step();
    EXPECT_EQ(shop.opened, (std::vector<int>{1, 2}));
    // The touch is still listed after both buttons have acted on it, so game code reading the
    // input sees its end as well.
    ASSERT_EQ(ui.engine.input().touches().size(), 1u);
    EXPECT_EQ(ui.engine.input().touches()[0].phase, TouchPhase::Ended);
}

}  // namespace
