#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/OperationBinding.h"
#include "platform/ui/PointerHandler.h"

namespace engine {

// Calls its bound operation when tapped: a touch that begins on it and ends on it, however long
// it was held. A touch that slides off and back on still counts; one taken over by a scroll view
// for a drag does not. While pressed (the touch on it) the first widget of its object, usually
// its Image, is tinted by pressedTint; while not interactable, by disabledTint.
class Button : public PointerHandler {
public:
    OperationBinding onClick;
    // Further calls of a tap, made after onClick in their order (a popup's button that acts and
    // then closes its popup).
    std::vector<OperationBinding> alsoOnClick;
    bool interactable = true;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    // Calls the bound operation as a tap does, interactable or not.
    void click();
    void setInteractable(bool value) { interactable = value; }
    // A touch is down on it.
    bool pressed() const { return pressing_ >= 0 && over_; }
    // Forgets the press of touch `id` without a click (a scroll view took the touch).
    void cancelPress(int id);

    void handlePointers(const PointerFrame& frame) override;

protected:
    void onDisable() override;

private:
    void showLook(bool interactableNow);

    int pressing_ = -1;  // the id of the touch that pressed it, or -1
    bool over_ = false;  // that touch is on it now
};

}  // namespace engine
