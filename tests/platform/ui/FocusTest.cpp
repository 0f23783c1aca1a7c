#include <gtest/gtest.h>

#include "UiWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/KeyWheel.h"

using engine::Key;
using engine::Vec2;
using uitest::Shop;

namespace {

// A menu: a panel with a canvas group and buttons that open the shop with their number.
struct Menu {
    engine::GameObject* panel = nullptr;
    engine::CanvasGroup* group = nullptr;
    std::vector<engine::Button*> buttons;
};

Menu menu(uitest::UiWorld& ui, Shop& shop, const std::string& name, const std::vector<Vec2>& places,
          int first) {
    Menu m;
    m.panel = &ui.element(name, {0, 0}, {1280, 720});
    m.group = &m.panel->addComponent<engine::CanvasGroup>();
    for (std::size_t i = 0; i < places.size(); ++i) {
        engine::GameObject& o = ui.element(name + std::to_string(i), places[i], {200, 80}, m.panel);
        o.addComponent<engine::Image>().color = {0.2f, 0.3f, 0.6f, 1};
        auto& b = o.addComponent<engine::Button>();
        b.onClick = {&shop, "open", static_cast<int>(i)};
        m.buttons.push_back(&b);
    }
    if (first >= 0) m.group->firstFocus = m.buttons[static_cast<std::size_t>(first)];
    return m;
}

const engine::FocusNavigator& focus(uitest::UiWorld& ui) {
    return ui.canvas.focus();
}
int focusedIndex(uitest::UiWorld& ui, const Menu& m) {
    for (std::size_t i = 0; i < m.buttons.size(); ++i) {
        if (focus(ui).focused() == m.buttons[i]) return static_cast<int>(i);
    }
    return -1;
}
void press(uitest::UiWorld& ui, Key k) {
    ui.engine.input().queueKey(k);
    ui.engine.step();
}

// Two rows of two, and a fifth button alone below the right column.
const std::vector<Vec2> kGrid{{-150, 100}, {150, 100}, {-150, -50}, {150, -50}, {150, -200}};

TEST(Focus, ArrowsTabAndReturnWalkAMenuFromItsFirstFocus) {
    uitest::UiWorld ui;
    Shop& shop = ui.world.createObject("Shop").addComponent<Shop>();
    const Menu m = menu(ui, shop, "menu", kGrid, 3);
    ui.engine.step();
    EXPECT_EQ(focusedIndex(ui, m), 3);
    EXPECT_FALSE(focus(ui).ringShown());

    struct Step {
        Key key;
        int focused;
    };
    const Step steps[] = {
        {Key::Up, 3},                                     // the first key only shows the ring
        {Key::Up, 1},   {Key::Left, 0},  {Key::Left, 0},  // nothing that way: it stays
        {Key::Down, 2}, {Key::Right, 3}, {Key::Down, 4}, {Key::Left, 2},  // nearest that way
        {Key::Tab, 3},  {Key::Tab, 4},   {Key::Tab, 0},                   // round to the first
    };
    for (const Step& s : steps) {
        press(ui, s.key);
        EXPECT_EQ(focusedIndex(ui, m), s.focused) << static_cast<int>(s.key);
        EXPECT_TRUE(focus(ui).ringShown());
    }
    press(ui, Key::Return);
    press(ui, Key::Space);
    EXPECT_EQ(shop.opened, (std::vector<int>{0, 0}));

    // The ring: drawn around the focused button, gone after a touch; the focus itself stays.
    const engine::ScreenRect r = m.buttons[0]->getComponent<engine::UiRect>()->screenRect();
    const int ringX = static_cast<int>(r.x) - 8, row = static_cast<int>(r.y + r.height / 2);
    EXPECT_TRUE(uitest::near(ui.at(ringX, row), engine::FocusNavigator::kRingColor));
    EXPECT_FALSE(uitest::lit(ui.at(ringX - 10, row)));
    ui.engine.input().queueTap({5, 5});
    ui.engine.step();
    EXPECT_FALSE(focus(ui).ringShown());
    EXPECT_FALSE(uitest::lit(ui.at(ringX, row)));
    EXPECT_EQ(focusedIndex(ui, m), 0);
}

TEST(Focus, OnlyTheTopMenuFullyShownTakesTheKeys) {
    uitest::UiWorld ui;
    Shop& shop = ui.world.createObject("Shop").addComponent<Shop>();
    const Menu game = menu(ui, shop, "game", {{0, 300}}, -1);  // no first focus: not a menu
    const Menu below = menu(ui, shop, "below", {{-150, 0}, {150, 0}}, 1);
    const Menu above = menu(ui, shop, "above", {{-150, -200}, {150, -200}}, 0);
    above.buttons[0]->interactable = false;  // a first focus that cannot be pressed
    ui.engine.step();
    EXPECT_EQ(focusedIndex(ui, above), 1) << "the first pressable button instead";

    above.group->alpha = 0.5f;  // fading in or out
    ui.engine.step();
    EXPECT_EQ(focus(ui).focused(), nullptr) << "and the menu beneath it waits too";
    press(ui, Key::Return);
    EXPECT_TRUE(shop.opened.empty());

    above.panel->setActive(false);
    ui.engine.step();
    EXPECT_EQ(focusedIndex(ui, below), 1);
    press(ui, Key::Left);
    press(ui, Key::Left);
    EXPECT_EQ(focusedIndex(ui, below), 0);

    below.panel->setActive(false);
    ui.engine.step();
    EXPECT_EQ(focus(ui).focused(), nullptr) << "a panel without a first focus is the game's";
    press(ui, Key::Return);
    EXPECT_TRUE(shop.opened.empty());

    below.panel->setActive(true);
    ui.engine.step();
    EXPECT_EQ(focusedIndex(ui, below), 1) << "a menu coming up again starts from its first focus";
    below.group->interactable = false;
    ui.engine.step();
    EXPECT_EQ(focus(ui).focused(), nullptr) << "a locked menu takes no keys";
}

// A row of entries that counts its steps and turns only when told: the centre is its focus.
class Wheel : public engine::KeyWheel {
public:
    std::vector<int> steps;
    std::vector<engine::Button*> entries;
    int centre = 0;
    void step(int side) override { steps.push_back(side); }
    engine::Button* focusButton() const override {
        return entries.empty() ? nullptr : entries[static_cast<std::size_t>(centre)];
    }
};

TEST(Focus, AMenuWithAWheelHandsItTheSidewaysArrowsAndFocusesItsCentre) {
    uitest::UiWorld ui;
    Shop& shop = ui.world.createObject("Shop").addComponent<Shop>();
    // Two buttons above, and beside the menu's panel a wheel of three entries below them.
    const Menu m = menu(ui, shop, "menu", {{-150, 200}, {150, 200}}, 1);
    const Menu row = menu(ui, shop, "row", {{-250, -100}, {0, -100}, {250, -100}}, -1);
    Wheel& wheel = row.panel->addComponent<Wheel>();
    for (std::size_t i = 0; i < row.buttons.size(); ++i) {
        row.buttons[i]->onClick.calls.at(0).argument = static_cast<int>(10 + i);
        wheel.entries.push_back(row.buttons[i]);
    }
    wheel.centre = 1;
    m.group->wheel = &wheel;
    ui.engine.step();
    EXPECT_EQ(focusedIndex(ui, m), 1);

    // Every sideways arrow steps the wheel, the first one too, and the focus goes to its centre.
    press(ui, Key::Right);
    press(ui, Key::Left);
    press(ui, Key::Left);
    EXPECT_EQ(wheel.steps, (std::vector<int>{1, -1, -1}));
    EXPECT_EQ(focus(ui).focused(), row.buttons[1]);
    EXPECT_TRUE(focus(ui).ringShown());
    // The wheel turns: the focus keeps to the centre, and Return presses the new one.
    wheel.centre = 2;
    ui.engine.step();
    EXPECT_EQ(focus(ui).focused(), row.buttons[2]);
    press(ui, Key::Return);
    EXPECT_EQ(shop.opened, (std::vector<int>{12}));

    // Up leaves for the menu's buttons and Down comes back; Tab goes round with the wheel last.
    press(ui, Key::Up);
    EXPECT_EQ(focusedIndex(ui, m), 1);
    wheel.centre = 0;
    ui.engine.step();
    EXPECT_EQ(focusedIndex(ui, m), 1) << "a turn moves only a focus that is on the wheel";
    press(ui, Key::Down);
    EXPECT_EQ(focus(ui).focused(), row.buttons[0]);
    press(ui, Key::Tab);
    EXPECT_EQ(focusedIndex(ui, m), 0);
    press(ui, Key::Tab);
    press(ui, Key::Tab);
    EXPECT_EQ(focus(ui).focused(), row.buttons[0]);

    // Hidden, the wheel takes nothing, and the arrows move the focus as in any menu.
    row.panel->setActive(false);
    press(ui, Key::Left);
    press(ui, Key::Right);
    EXPECT_EQ(wheel.steps.size(), 3u);
    EXPECT_EQ(focusedIndex(ui, m), 1);
    // Fading, or locked, it takes nothing either.
    row.panel->setActive(true);
    row.group->alpha = 0.5f;
    press(ui, Key::Right);
    row.group->alpha = 1;
    row.group->interactable = false;
    press(ui, Key::Right);
    EXPECT_EQ(wheel.steps.size(), 3u);
    row.group->interactable = true;
    // Under a menu on top, neither.
    const Menu popup = menu(ui, shop, "popup", {{0, 0}}, 0);
    ui.engine.step();
    press(ui, Key::Right);
    EXPECT_EQ(wheel.steps.size(), 3u);
    EXPECT_EQ(focusedIndex(ui, popup), 0);
}

}  // namespace
