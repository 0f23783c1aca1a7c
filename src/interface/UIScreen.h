#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Animator;
class Button;
}  // namespace engine

// One screen of the interface: a panel whose own animation controller shows and hides it with
// its "Open" and "Close" clips. The clips, not the code, set isOpen; the close clip ends with an
// event calling sendCloseMessage, which lets the manager open the screen that replaces this one.
class UIScreen : public engine::Component {
public:
    bool isOpen = false;      // written only by the screen's clips
    bool isPopup = false;     // opens over the current screen instead of replacing it
    bool isGame = false;      // shown during a match: the back key pauses
    bool isGameOver = false;  // the back key restarts the interface
    engine::Ref<UIScreen>
        previousScreen;  // where the back key leads; under a popup, the screen beneath

    void open();
    void receiveOpenMessage();
    void close();
    void sendCloseMessage();
    void back();
    void bgFadeIn();
    void bgFadeOut();
    void destroyDestroyableUI();
    void reloadUI();
    void unPause();
    void setCountdown(const std::string& val);
    // Whether its buttons take taps: not while it closes, nor while a popup lies over it.
    void takeTaps(bool on);

protected:
    void onFirstFrame() override;
    void onFrame() override;
    // Whether the back key went down this frame while this is the open, current screen.
    bool backKeyForThisScreen() const;
    void play(const char* state);

private:
    engine::Ref<engine::Animator> animator;
    // The buttons its close clip took out of use, given back when it opens again.
    std::vector<engine::Ref<engine::Button>> lockedButtons;
};
