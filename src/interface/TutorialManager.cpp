/*
 * Keeps the tutorial switch, its stored preference and its widget in step: creation loads the
 * value and shows it, while toggle flips it, stores it and updates the widget. Hints go through
 * the toast manager, and are skipped when there is none.
 */
#include "interface/TutorialManager.h"

#include "interface/AudioManager.h"
#include "interface/ToastManager.h"
#include "interface/Toggler.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "saves/StoredKeys.h"

engine::Ref<TutorialManager> TutorialManager::instance;

namespace {

const auto registration = engine::registerComponent<TutorialManager>("TutorialManager")
                              .field("tutorialToggler", &TutorialManager::tutorialToggler)
                              .operation("toggle", &TutorialManager::toggle)
                              .operation("itemMenu", &TutorialManager::itemMenu);

}  // namespace

void TutorialManager::onCreate() {
    engine::claimNewestInstance(instance, this);
    instantiate();
}

void TutorialManager::onDestroy() {
    // A newer manager may already have taken the reference, so it is cleared only while it still
    // points here.
    if (instance.get() == this) instance = nullptr;
}

void TutorialManager::instantiate() {
    // A missing key reads as 1, so hints start switched on; any stored value but 1 means off.
    if (world().hasPrefs()) tutorialOn = world().prefs().getInt(storedkeys::kTutorialOn, 1) == 1;
    turnSwitch(tutorialToggler.get(), tutorialOn);
    if (tutorialToggler) tutorialToggler->update(tutorialOn);
}

void TutorialManager::toggle() {
    if (AudioManager::instance) AudioManager::instance->playButtonSound();
    tutorialOn = !tutorialOn;
    if (!tutorialOn && ToastManager::instance) ToastManager::instance->close(true);
    if (world().hasPrefs()) world().prefs().setInt(storedkeys::kTutorialOn, tutorialOn ? 1 : 0);
    if (tutorialToggler) tutorialToggler->update(tutorialOn);
}

void TutorialManager::itemMenu() {
    if (!ToastManager::instance) return;
    ToastManager::instance->close(true);
    // Stays open for 6 seconds, with no delay before opening.
    ToastManager::instance->newToast("Click on <Weapons> to open Hats list", 6, 0);
}
