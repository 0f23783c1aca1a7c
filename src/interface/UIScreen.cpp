/*
 * Plays a screen's clips and locks its buttons, while UIManager decides which screen is current.
 * open() only asks the manager, which closes the screen being replaced or, for a popup or when
 * there is no current screen, calls receiveOpenMessage at once. The event at the end of a close
 * clip reaches sendCloseMessage, and from there the manager opens the waiting screen or returns to
 * the one under a popup. Without that event a replacement would never open.
 */
#include "interface/UIScreen.h"

#include "interface/AudioManager.h"
#include "interface/UIManager.h"
#include "interface/UIPlayerChaser.h"
#include "interface/UIPopup.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

const auto registration = engine::registerComponent<UIScreen>("UIScreen")
                              .field("isOpen", &UIScreen::isOpen)
                              .field("isPopup", &UIScreen::isPopup)
                              .field("isGame", &UIScreen::isGame)
                              .field("isGameOver", &UIScreen::isGameOver)
                              .field("previousScreen", &UIScreen::previousScreen)
                              .operation("open", &UIScreen::open)
                              .operation("receiveOpenMessage", &UIScreen::receiveOpenMessage)
                              .operation("close", &UIScreen::close)
                              .operation("sendCloseMessage", &UIScreen::sendCloseMessage)
                              .operation("back", &UIScreen::back)
                              .operation("bgFadeIn", &UIScreen::bgFadeIn)
                              .operation("bgFadeOut", &UIScreen::bgFadeOut)
                              .operation("destroyDestroyableUI", &UIScreen::destroyDestroyableUI)
                              .operation("reloadUI", &UIScreen::reloadUI)
                              .operation("unPause", &UIScreen::unPause)
                              .operation("setCountdown", &UIScreen::setCountdown);

constexpr int kMenuScene = 0;

}  // namespace

void UIScreen::onFirstFrame() {
    animator = getComponent<engine::Animator>();
    UIManager* manager = UIManager::instance.get();
    if (!manager) return;
    // A screen that starts out shown was never opened through the manager, so it has to declare
    // itself current.
    if (isOpen) manager->currentScreen = this;
    if (isGameOver) previousScreen = manager->mainScreen;
}

void UIScreen::onFrame() {
    if (backKeyForThisScreen()) back();
}

bool UIScreen::backKeyForThisScreen() const {
    if (!world().hasInput() || !world().input().keyDown(engine::Key::Back)) return false;
    const UIManager* manager = UIManager::instance.get();
    // Both checks are needed: a screen is current before its clip has opened it, and one beneath a
    // popup is still open without being current.
    return manager && manager->currentScreen == this && isOpen;
}

void UIScreen::play(const char* state) {
    // A screen opened before its first frame (by a manager's start-up) still has its clips.
    if (!animator) animator = getComponent<engine::Animator>();
    if (animator) animator->play(state);
}

void UIScreen::open() {
    // isOpen changes only when the clip runs, so a second call before that gets past this line;
    // openScreen then ignores it because the screen is already current.
    if (isOpen) return;
    if (AudioManager::instance) AudioManager::instance->playButtonSound();
    if (UIManager* manager = UIManager::instance.get()) manager->openScreen(this, false);
}

void UIScreen::receiveOpenMessage() {
    takeTaps(true);
    play("Open");
}

void UIScreen::close() {
    // A screen on its way out takes no more taps: a button pressed during the close clip would
    // open a screen that the clip's end then replaces or buries.
    takeTaps(false);
    if (AudioManager::instance) AudioManager::instance->playButtonSound();
    play("Close");
}

void UIScreen::takeTaps(bool on) {
    if (on) {
        // Frees just the buttons that were locked here, so one that other code had disabled stays
        // disabled. A button destroyed in the meantime is skipped.
        for (const engine::Ref<engine::Button>& r : lockedButtons)
            if (engine::Button* b = r.get()) b->setInteractable(true);
        lockedButtons.clear();
        return;
    }
    for (engine::Button* b : gameObject().getComponentsInChildren<engine::Button>(true)) {
        // Passing over disabled buttons also makes a repeated lock harmless: the second pass finds
        // nothing to add and the list still holds the first pass's buttons.
        if (!b->interactable) continue;
        b->setInteractable(false);
        lockedButtons.emplace_back(b);
    }
}

void UIScreen::sendCloseMessage() {
    // Passes itself because the manager acts only on the clip it waits for, that of the replaced
    // screen or of the current popup.
    if (UIManager* manager = UIManager::instance.get()) manager->screenClosed(*this);
}

void UIScreen::back() {
    if (UIPlayerChaser* chaser = UIPlayerChaser::instance.get()) chaser->offset = 0;
    // The order of these cases decides: a game-over screen reloads even if it has a previous
    // screen, and a game screen pauses instead of leaving.
    if (isGameOver) {
        reloadUI();
        return;
    }
    UIManager* manager = UIManager::instance.get();
    if (isGame) {
        if (manager) manager->pause();
        return;
    }
    if (isPopup) {
        close();
        return;
    }
    // A screen that is its own previous one goes on to the exit popup, since openScreen would
    // ignore a request for the current screen.
    if (previousScreen && previousScreen != this) {
        // Passing true leaves the target's previousScreen alone. After going from A to B, back
        // from B shows A without making B the previous screen of A, so the next back does not
        // bounce to B.
        if (manager) manager->openScreen(previousScreen.get(), true);
    } else if (manager && manager->exitPopUp) {
        manager->exitPopUp->open();
    }
}

void UIScreen::bgFadeIn() {
    if (UIManager* manager = UIManager::instance.get()) manager->bgFadeIn();
}

void UIScreen::bgFadeOut() {
    if (UIManager* manager = UIManager::instance.get()) manager->bgFadeOut();
}

void UIScreen::destroyDestroyableUI() {
    const UIManager* manager = UIManager::instance.get();
    // openScreen names the new screen current while the old one is still closing, so this passes
    // as soon as a game screen has been asked for.
    if (!manager || !manager->currentScreen || !manager->currentScreen->isGame) return;
    if (manager->destroyableUI) world().destroy(*manager->destroyableUI);
    if (manager->destroyableUI2) world().destroy(*manager->destroyableUI2);
}

void UIScreen::reloadUI() {
    world().loadScene(kMenuScene);
}

void UIScreen::unPause() {
    // The manager steps from the current screen to its previousScreen, so the pause screen must
    // still be current when this is called.
    if (UIManager* manager = UIManager::instance.get()) manager->unPause();
}

void UIScreen::setCountdown(const std::string& val) {
    if (UIManager* manager = UIManager::instance.get()) manager->setCountdown(val);
}
