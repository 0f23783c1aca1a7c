#pragma once

#include <filesystem>
#include <string>

#include "app/GameInfo.h"
#include "interface/UIManager.h"
#include "interface/UIPopup.h"
#include "interface/UIScreen.h"
#include "match/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"
#include "support/TempContent.h"

namespace screenstest {

// A screen with the game's own controller and clips, a Panel below it and `extra` inside it.
inline std::string screen(const std::string& name, const std::string& flags,
                          const std::string& controller = "Screen", bool open = false,
                          const std::string& extra = "") {
    return R"({ "name": ")" + name + R"(", "components": [
        { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] }, )" +
           flags + R"(,
        { "type": "Animator", "controller": "Animations/UI/)" +
           controller + R"(", "realTime": true } ],
      "children": [ { "name": "Panel", "active": )" +
           (open ? "true" : "false") + R"(, "components": [
          { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          { "type": "CanvasGroup" } ], "children": [ )" +
           extra + R"( ] } ] })";
}

inline const std::string kShade =
    R"({ "name": "Shade", "components": [
         { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
           "blocksTouches": true },
         { "type": "Image", "color": [0, 0, 0, 0.6] } ] })";

// The interface as the menu has it, cut down to what the screens do: a main screen with a
// button that opens the statistics, two menu screens, the game, pause and game-over screens,
// the exit popup and the dimmer. Scene 0 of its own content, so that a reload comes back here.
inline std::string menuScene() {
    const std::string statsButton = R"({ "name": "Stats", "components": [
        { "type": "UiRect", "anchoredPosition": [0, 0], "sizeDelta": [300, 100] },
        { "type": "Image", "color": "#3080ff" },
        { "type": "Button", "onClick": { "target": "Canvas/Statistics", "component": "UIScreen",
                                         "operation": "open" } } ] })";
    const std::string pauseInside = kShade + R"(,
        { "name": "Card", "components": [ { "type": "UiRect", "sizeDelta": [400, 300] } ] },
        { "name": "Countdown", "components": [ { "type": "UiRect" }, { "type": "Label" } ] })";
    const std::string slot = R"({ "name": "Slot0", "components": [ { "type": "UiRect" },
        { "type": "Label" }, { "type": "FloatingText" } ] })";
    return R"({ "objects": [
      { "name": "GameManager", "components": [ { "type": "GameManager" } ] },
      { "name": "UIManager", "components": [ { "type": "UIManager",
          "exitPopUp": "Canvas/Exit", "bgAnimator": "Canvas/Dimmer",
          "itemTypeText": "Canvas/ItemType", "deviceIdText": "Canvas/DeviceId",
          "gameOverScreen": "Canvas/GameOver", "mainScreen": "Canvas/Main",
          "pauseScreen": "Canvas/Pause", "gameScreen": "Canvas/Game",
          "destroyableUI": "Canvas/Junk", "destroyableUI2": "Canvas/Junk2",
          "floatingText": ["Canvas/Game/Panel/Slot0"],
          "countdownObj": "Canvas/Pause/Panel/Countdown" } ] },
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "ItemType", "components": [ { "type": "UiRect" },
            { "type": "Label", "text": "< WEAPONS >" } ] },
        { "name": "DeviceId", "components": [ { "type": "UiRect" }, { "type": "Label" } ] },
        { "name": "Junk", "components": [ { "type": "UiRect" } ] },
        { "name": "Junk2", "components": [ { "type": "UiRect" } ] },
        )" +
           screen("Game", R"({ "type": "UIScreen", "isGame": true })", "Screen", false, slot) +
           R"(,
        { "name": "Dimmer", "components": [ { "type": "UiRect" },
            { "type": "Animator", "controller": "Animations/UI/Dimmer", "realTime": true } ],
          "children": [ { "name": "Shade", "active": false, "components": [
            { "type": "UiRect" }, { "type": "Image" } ] } ] },
        )" +
           screen("Main", R"({ "type": "UIScreen", "isOpen": true })", "Screen", true,
                  statsButton) +
           ",\n" + screen("Statistics", R"({ "type": "UIScreen" })") + ",\n" +
           screen("Options", R"({ "type": "UIScreen" })") + ",\n" +
           screen("GameOver", R"({ "type": "UIScreen", "isGameOver": true })", "GameOverScreen") +
           ",\n" +
           screen("Pause", R"({ "type": "UIScreen", "isPopup": true, "isGame": true })",
                  "PauseScreen", false, pauseInside) +
           ",\n" + screen("Exit", R"({ "type": "UIPopup" })", "Screen", false, kShade) + R"(
      ] } ] })";
}

// The cut-down menu in a content folder of its own with the game's screen clips, loaded as
// scene 0 and run headless at 60 frames a second.
class ScreensWorld {
    testsupport::TempContent content_;  // first: the engine reads from it

public:
    ScreensWorld() {
        content_.write("scenes/menu.json", menuScene());
        const auto clips = content_.root() / "Animations/UI";
        std::filesystem::create_directories(clips);
        std::filesystem::copy(std::filesystem::path(SIDESTRIKE_SOURCE_CONTENT) / "Animations/UI",
                              clips, std::filesystem::copy_options::recursive);
        world.loadSceneNow("scenes/menu", engine::LoadMode::Alone, 0);
    }

    engine::Engine engine{settings(content_)};
    engine::World& world = engine.world();

    UIManager& manager() const { return *UIManager::instance; }
    UIScreen& screen(const std::string& name) const {
        return *world.find(name)->getComponent<UIScreen>();
    }
    UIPopup& popup(const std::string& name) const {
        return *world.find(name)->getComponent<UIPopup>();
    }
    UIScreen* current() const { return UIManager::instance->currentScreen.get(); }
    std::string_view state(const std::string& name) const {
        return world.find(name)->getComponent<engine::Animator>()->currentStateName();
    }

    bool panelShown(const std::string& name) const {
        return world.find(name)->findChild("Panel")->activeSelf();
    }

    void run(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i)
            engine.step();
    }
    void pressBack() {
        engine.input().queueKey(engine::Key::Back);
        engine.step();
    }
    // Taps the middle of the object `name` (ended in the frame after).
    void tap(const std::string& name) {
        const engine::ScreenRect r =
            world.find(name)->getComponent<engine::UiRect>()->currentScreenRect();
        engine.input().queueTap({r.x + r.width / 2, 720 - (r.y + r.height / 2)});
        engine.step();
        engine.step();
    }
    // From the main screen to `name`, waiting until it is open. A game screen opens for a run,
    // which is then in play.
    void openFromMain(const std::string& name) {
        if (screen(name).isGame) GameManager::instance->changeState("playing");
        screen(name).open();
        run(0.6);
    }

private:
    static engine::EngineSettings settings(const testsupport::TempContent& content) {
        engine::EngineSettings s;
        s.contentRoot = content.root();
        s.app = sidestrike::gameInfo();
        return s;
    }
};

}  // namespace screenstest
