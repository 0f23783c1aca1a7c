#include "interface/UIManager.h"

#include <cctype>

#include "interface/FloatingText.h"
#include "interface/UIPopup.h"
#include "interface/UIScreen.h"
#include "platform/animation/Animator.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/device/DeviceId.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

engine::Ref<UIManager> UIManager::instance;

namespace {

const auto registration =
    engine::registerComponent<UIManager>("UIManager")
        .field("exitPopUp", &UIManager::exitPopUp)
        .field("ratePopup", &UIManager::ratePopup)
        .field("bgAnimator", &UIManager::bgAnimator)
        .field("itemTypeText", &UIManager::itemTypeText)
        .field("deviceIdText", &UIManager::deviceIdText)
        .field("itemType", &UIManager::itemType)
        .field("gameOverScreen", &UIManager::gameOverScreen)
        .field("mainScreen", &UIManager::mainScreen)
        .field("pauseScreen", &UIManager::pauseScreen)
        .field("gameScreen", &UIManager::gameScreen)
        .field("destroyableUI", &UIManager::destroyableUI)
        .field("destroyableUI2", &UIManager::destroyableUI2)
        .field("floatingText", &UIManager::floatingText)
        .field("countdownObj", &UIManager::countdownObj)
        .field("shopButton", &UIManager::shopButton)
        .field("scoreButton", &UIManager::scoreButton)
        .operation("closeAnimationComplete", &UIManager::closeAnimationComplete)
        .operation("changeItemType", &UIManager::changeItemType)
        .operation("openGameOverScreen", &UIManager::openGameOverScreen)
        .operation("bgFadeIn", &UIManager::bgFadeIn)
        .operation("bgFadeOut", &UIManager::bgFadeOut)
        .operation("pause", &UIManager::pause)
        .operation("unPause", &UIManager::unPause)
        .operation("setCountdown", &UIManager::setCountdown);

// Not 0: game-time code divides by the scale, and the match must stay where it stands.
constexpr float kPausedTimeScale = 0.0001f;

std::string upperCase(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void UIManager::onCreate() {
    if (!engine::claimFirstInstance(instance, this)) return;
    // The time scale outlives scenes: a menu reloaded from a paused match would stay frozen.
    world().clock().setTimeScale(1);
}

void UIManager::onFirstFrame() {
    if (deviceIdText)
        deviceIdText->setText(engine::deviceUniqueIdentifier(world().app().deviceSalt));
}

void UIManager::openScreen(UIScreen* screen, bool isBack) {
    // Opening the current screen again (a second tap while it opens) would close it and make
    // it its own previous screen.
    if (!screen || currentScreen == screen) return;
    UIScreen* current = currentScreen.get();
    if (current && !screen->isPopup) {
        current->close();
        if (!isBack && screen != gameOverScreen.get()) screen->previousScreen = current;
    } else {
        screen->receiveOpenMessage();
    }
    if (screen->isPopup) screen->previousScreen = current;
    currentScreen = screen;
}

void UIManager::closeAnimationComplete() {
    UIScreen* current = currentScreen.get();
    if (!current) return;
    if (!current->isPopup) {
        current->receiveOpenMessage();
    } else {
        currentScreen = current->previousScreen;
    }
}

void UIManager::changeItemType() {
    itemType = itemType == "Weapons" ? "Hats" : "Weapons";
    if (itemTypeText) itemTypeText->setText("< " + upperCase(itemType) + " >");
}

void UIManager::openGameOverScreen() {
    bgFadeIn();
    if (gameOverScreen) gameOverScreen->open();
}

void UIManager::bgFadeIn() {
    if (bgAnimator) bgAnimator->play("FadeIn");
}

void UIManager::bgFadeOut() {
    if (bgAnimator) bgAnimator->play("FadeOut");
}

void UIManager::newFloatingText(const std::string& text, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= floatingText.size()) return;
    if (FloatingText* slot = floatingText[static_cast<std::size_t>(index)].get()) slot->init(text);
}

void UIManager::pause() {
    paused = true;
    world().clock().setTimeScale(kPausedTimeScale);
    if (pauseScreen) pauseScreen->open();
}

void UIManager::unPause() {
    paused = false;
    if (countdownObj) countdownObj->setText("");
    world().clock().setTimeScale(1);
    if (currentScreen) currentScreen = currentScreen->previousScreen;
}

void UIManager::setCountdown(const std::string& val) {
    if (countdownObj) countdownObj->setText(val);
}
