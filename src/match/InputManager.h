#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class CharacterController;

// Turns the player's touches and the two arrow keys into strike requests for the left or the
// right side, and hands them to its subscribers (in practice the player fighter).
class InputManager : public engine::Component {
public:
    // The newest input component.
    static engine::Ref<InputManager> instance;

    // A subscriber of OnClicked: a fighter and which of its operations takes the request. The
    // fighter is held by handle, so a destroyed subscriber is skipped rather than called.
    struct ClickAction {
        engine::Ref<CharacterController> target;
        void (CharacterController::*handler)(bool isRight) = nullptr;
        friend bool operator==(const ClickAction&, const ClickAction&) = default;
    };

    void subscribe(const ClickAction& action);
    // Removes the subscription naming the same fighter and operation, if there is one.
    void unsubscribe(const ClickAction& action);
    bool hasSubscribers() const { return !OnClicked.empty(); }

    // Calls every subscriber in subscription order with `isRight`.
    void raise(bool isRight);

protected:
    void onCreate() override;
    void onFrame() override;

private:
    std::vector<ClickAction> OnClicked;
    std::vector<ClickAction> raising_;  // the list as it stood when a raise began
};
