/*
 * Follows one touch at a time, from the frame it begins in the hit area to the frame it ends, and
 * runs the bound operations when it ends there. pressing_ and over_ carry the press from frame to
 * frame; a disable, a lock, a cancel or the loss of the touch clears them without a click. The
 * tint is worked out afresh from that state.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Widget.h"

namespace engine {

void Button::click() {
    onClick.invoke();
    for (const OperationBinding& also : alsoOnClick)
        also.invoke();
}

void Button::cancelPress(int id) {
    if (pressing_ != id) return;
    pressing_ = -1;
    over_ = false;
    showLook(interactable);
}

void Button::handlePointers(const PointerFrame& frame) {
    const bool live = interactable && frame.interactable;
    bool stillDown = false;
    bool tapped = false;
    for (const Touch& t : frame.touches) {
        if (pressing_ < 0) {
            // Only a touch that begins on the button can press it, so a finger sliding on from
            // elsewhere does nothing.
            if (live && t.phase == TouchPhase::Began && frame.hits(t)) {
                pressing_ = t.id;
                over_ = true;
                stillDown = true;
            }
            continue;
        }
        if (t.id != pressing_) continue;
        over_ = frame.hits(t);
        if (t.phase == TouchPhase::Ended) {
            // live is asked again at the end: a button locked during the press is released without
            // a click.
            tapped = over_ && live;
        } else {
            stillDown = true;
        }
    }
    // Ended, or gone without an end (the window lost its touches), or locked meanwhile.
    if (!stillDown || !live) {
        pressing_ = -1;
        over_ = false;
    }
    showLook(live);
    // The press is already cleared here, so the operations find pressed() false.
    if (tapped) click();
}

void Button::onDisable() {
    pressing_ = -1;
    over_ = false;
    if (auto* w = getComponent<Widget>()) w->tint = {1, 1, 1, 1};
}

void Button::showLook(bool interactableNow) {
    auto* w = getComponent<Widget>();
    if (!w) return;
    if (!interactableNow) {
        w->tint = disabledTint;
    } else {
        w->tint = pressed() ? pressedTint : Color{1, 1, 1, 1};
    }
}

namespace {
const auto registration = registerComponent<Button>("Button")
                              .field("onClick", &Button::onClick)
                              .field("alsoOnClick", &Button::alsoOnClick)
                              .field("interactable", &Button::interactable)
                              .field("pressedTint", &Button::pressedTint)
                              .field("disabledTint", &Button::disabledTint)
                              .operation("click", &Button::click)
                              .operation("setInteractable", &Button::setInteractable);
}  // namespace

}  // namespace engine
