/*
 * Makes a screen a popup by setting isPopup, which has the manager lay it over the current screen.
 * Opening, closing and the close event are inherited from UIScreen. The back key and pressedNo
 * both end in close().
 */
#include "interface/UIPopup.h"

#include "platform/core/Reflection.h"
#include "platform/device/Application.h"
#include "platform/ui/Label.h"

namespace {

const auto registration = engine::registerComponent<UIPopup>("UIPopup")
                              .base<UIScreen>()
                              .field("text", &UIPopup::text)
                              .field("yesButton", &UIPopup::yesButton)
                              .field("noButton", &UIPopup::noButton)
                              .field("okButton", &UIPopup::okButton)
                              .operation("pressedYes", &UIPopup::pressedYes)
                              .operation("pressedNo", &UIPopup::pressedNo)
                              .operation("exitGame", &UIPopup::exitGame);

}  // namespace

void UIPopup::onCreate() {
    // Also before the first frame, so that a popup opened by another manager's start-up already
    // lays itself over the current screen.
    isPopup = true;
}

void UIPopup::onFirstFrame() {
    UIScreen::onFirstFrame();
    isPopup = true;
}

void UIPopup::onFrame() {
    // Stands in for UIScreen::onFrame, so the key does not reach back() and its isGame and
    // isGameOver cases.
    if (backKeyForThisScreen()) close();
}

// A yes answer does nothing, not even close, unless a derived class overrides this.
void UIPopup::pressedYes() {}

void UIPopup::pressedNo() {
    close();
}

void UIPopup::exitGame() {
    engine::quitApplication();
}
