#include "interface/UIManager.h"

#include <cctype>

#include "events/GameEvents.h"
#include "interface/CameraManager.h"
#include "interface/FloatingText.h"
#include "interface/ItemWheel.h"
#include "interface/UIPopup.h"
#include "interface/UIScreen.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/device/DeviceId.h"
#include "platform/prefs/Prefs.h"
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
        .field("saveNotice", &UIManager::saveNotice)
        .field("itemType", &UIManager::itemType)
        .field("carousel", &UIManager::carousel)
        .field("gameOverScreen", &UIManager::gameOverScreen)
        .field("mainScreen", &UIManager::mainScreen)
        .field("pauseScreen", &UIManager::pauseScreen)
        .field("gameScreen", &UIManager::gameScreen)
        .field("destroyableUI", &UIManager::destroyableUI)
        .field("destroyableUI2", &UIManager::destroyableUI2)
        .field("floatingText", &UIManager::floatingText)
        .field("countdownObj", &UIManager::countdownObj)
        .field("newBestBanner", &UIManager::newBestBanner)
        .field("shopButton", &UIManager::shopButton)
        .field("scoreButton", &UIManager::scoreButton)
        .operation("closeAnimationComplete", &UIManager::closeAnimationComplete)
        .operation("changeItemType", &UIManager::changeItemType)
        .operation("openGameOverScreen", &UIManager::openGameOverScreen)
        .operation("bgFadeIn", &UIManager::bgFadeIn)
        .operation("bgFadeOut", &UIManager::bgFadeOut)
        .operation("pause", &UIManager::pause)
        .operation("unPause", &UIManager::unPause)
        .operation("setCountdown", &UIManager::setCountdown)
        .operation("openRatePopup", &UIManager::openRatePopup);

// The notice that progress cannot be saved stands out from the calm grey of the tagline.
constexpr engine::Color kSaveNoticeColor{1, 0.6f, 0.35f, 1};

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
    // The interface pauses only a run in play; it hears of one rather than asking the match,
    // which it must not know.
    gameState_ = GameEvents::stateChanged.connect(
        [this](GameState state) { runInPlay_ = state == GameState::Playing; });
    newBestScore_ = GameEvents::newBestScore.connect([this](std::int32_t) { newBest_ = true; });
    // The time scale outlives scenes: a menu reloaded from a paused match would stay frozen.
    world().clock().setTimeScale(1);
}

void UIManager::onFirstFrame() {
    if (deviceIdText)
        deviceIdText->setText(
            engine::deviceUniqueIdentifier(world().hasPrefs() ? &world().prefs() : nullptr));
    // The first main screen of a launch whose progress cannot be saved says so, until the menu
    // is next loaded: the store gives its notice once.
    if (engine::Label* notice = saveNotice.get(); notice && world().hasPrefs()) {
        const std::string text = world().prefs().takeNotice();
        if (!text.empty()) {
            notice->setText(text);
            notice->color = kSaveNoticeColor;
            // The reason may be the system's own words, of any length.
            notice->shrinkToFit = true;
        }
    }
    if (CameraManager::instance) CameraManager::instance->flash({1, 1, 1, 1}, 1);
}

void UIManager::openScreen(UIScreen* screen, bool isBack) {
    // Opening the current screen again (a second tap while it opens) would close it and make
    // it its own previous screen.
    if (!screen || currentScreen == screen) return;
    UIScreen* current = currentScreen.get();
    if (current && !screen->isPopup) {
        current->close();
        replaced_ = current;
        if (!isBack && screen != gameOverScreen.get()) screen->previousScreen = current;
    } else {
        screen->receiveOpenMessage();
    }
    if (screen->isPopup) {
        // A popup is modal: a tap beneath it in the frame it opens, before its shade shows,
        // would open a screen over the popup while the screen beneath stays shown.
        if (current) current->takeTaps(false);
        screen->previousScreen = current;
    }
    currentScreen = screen;
}

void UIManager::closeAnimationComplete() {
    UIScreen* current = currentScreen.get();
    if (!current) return;
    if (!current->isPopup) {
        current->receiveOpenMessage();
    } else {
        currentScreen = current->previousScreen;
        if (currentScreen) currentScreen->takeTaps(true);
    }
}

void UIManager::screenClosed(UIScreen& closed) {
    UIScreen* current = currentScreen.get();
    if (!current) return;
    if (current->isPopup && replaced_ == &closed) {
        // A popup opened while its screen waited for this clip (the rating prompt at a run's
        // end): the screen opens beneath it, or it would never open at all.
        replaced_ = nullptr;
        UIScreen* beneath = current->previousScreen.get();
        while (beneath && beneath->isPopup)
            beneath = beneath->previousScreen.get();
        if (beneath) beneath->receiveOpenMessage();
        return;
    }
    if (current->isPopup ? current != &closed : replaced_ != &closed) return;
    replaced_ = nullptr;
    closeAnimationComplete();
}

void UIManager::changeItemType() {
    itemType = itemType == "Weapons" ? "Hats" : "Weapons";
    if (ItemWheel* wheel = carousel.get()) {
        if (itemType == "Hats") {
            wheel->showHats();
        } else {
            wheel->showWeapons();
        }
    }
    if (itemTypeText) itemTypeText->setText("< " + upperCase(itemType) + " >");
}

void UIManager::openGameOverScreen() {
    // A pause taken in the last moments of a run must not freeze the game-over screen, nor the
    // run that its Retry starts.
    leavePause();
    bgFadeIn();
    if (engine::GameObject* banner = newBestBanner.get()) banner->setActive(newBest_);
    newBest_ = false;
    if (gameOverScreen) gameOverScreen->open();
}

void UIManager::openRatePopup() {
    if (ratePopup) ratePopup->open();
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

// Only a run in play pauses, and only from its own open screen: a pause over a screen that is
// still opening or already closing would stand in for it and never give it back.
bool UIManager::mayPause() const {
    const UIScreen* current = currentScreen.get();
    return runInPlay_ && current && current->isGame && current->isOpen;
}

void UIManager::pause() {
    if (paused) {
        // Asked again while the countdown runs (the back key, the player looking away): the
        // match stays paused and the pause screen comes back.
        stopCountdown();
        return;
    }
    if (!mayPause()) return;
    paused = true;
    world().clock().setTimeScale(kPausedTimeScale);
    if (pauseScreen) pauseScreen->open();
}

void UIManager::stopCountdown() {
    if (!countingDown_) return;
    countingDown_ = false;
    if (countdownObj) countdownObj->setText("");
    if (pauseScreen) pauseScreen->receiveOpenMessage();
}

void UIManager::leavePause() {
    if (!paused) return;
    UIScreen* shown = pauseScreen.get();
    if (currentScreen == shown) {
        unPause();
    } else {
        paused = false;
        countingDown_ = false;
        world().clock().setTimeScale(1);
    }
    if (shown) shown->close();
}

void UIManager::unPause() {
    paused = false;
    countingDown_ = false;
    if (countdownObj) countdownObj->setText("");
    world().clock().setTimeScale(1);
    if (currentScreen) currentScreen = currentScreen->previousScreen;
    if (currentScreen) currentScreen->takeTaps(true);
}

void UIManager::setCountdown(const std::string& val) {
    if (countdownObj) countdownObj->setText(val);
    countingDown_ = paused && !val.empty();
}
