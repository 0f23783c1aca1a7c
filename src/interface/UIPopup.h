#pragma once

#include "interface/UIScreen.h"

namespace engine {
class Label;
}

// A screen that opens over the current one instead of replacing it, with a message and up to
// three buttons. The back key closes it, whatever it is flagged as.
class UIPopup : public UIScreen {
public:
    engine::Ref<engine::Label> text;  // the message body
    engine::Ref<engine::Label> yesButton;
    engine::Ref<engine::Label> noButton;
    engine::Ref<engine::Label> okButton;

    virtual void pressedYes();
    virtual void pressedNo();
    void exitGame();

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
};
