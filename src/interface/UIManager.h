#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Signal.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Label;
}  // namespace engine

class FloatingText;
class ItemWheel;
class UIPopup;
class UIScreen;

// Knows which screen is current and replaces one screen by another: a replaced screen plays its
// close clip first, and its successor opens when that clip reports its end. Popups open over
// the current screen. Also pauses and resumes the match, and holds the screens, labels and
// floating texts that the rest of the game addresses by role.
class UIManager : public engine::Component {
public:
    // The first manager registered, while it lives.
    static engine::Ref<UIManager> instance;

    engine::Ref<UIScreen> currentScreen;  // empty until a screen declares itself open
    engine::Ref<UIPopup> exitPopUp;
    engine::Ref<UIPopup> ratePopup;
    engine::Ref<engine::Animator> bgAnimator;  // the dimmer: "FadeIn", "FadeOut"
    engine::Ref<engine::Label> itemTypeText;
    engine::Ref<engine::Label> deviceIdText;
    // Where the main screen tells that progress cannot be saved, in place of the label's text.
    engine::Ref<engine::Label> saveNotice;
    std::string itemType = "Weapons";  // or "Hats"
    engine::Ref<ItemWheel> carousel;   // the shop wheel
    engine::Ref<UIScreen> gameOverScreen;
    engine::Ref<UIScreen> mainScreen;
    engine::Ref<UIScreen> pauseScreen;
    engine::Ref<UIScreen> gameScreen;
    engine::Ref<engine::GameObject> destroyableUI;
    engine::Ref<engine::GameObject> destroyableUI2;
    std::vector<engine::Ref<FloatingText>> floatingText;  // by slot; see newFloatingText
    engine::Ref<engine::Label> countdownObj;
    // On the game-over screen, shown when the run just ended beat the best score.
    engine::Ref<engine::GameObject> newBestBanner;
    bool paused = false;
    engine::Ref<engine::Button> shopButton;   // kept for the layout
    engine::Ref<engine::Button> scoreButton;  // kept for the layout

    void openScreen(UIScreen* screen, bool isBack);
    void closeAnimationComplete();
    // The end of `closed`'s close clip. A clip that ends after its screen stopped mattering (the
    // pause screen put away by the game over, a screen replaced twice over) changes nothing.
    void screenClosed(UIScreen& closed);
    void changeItemType();
    void openGameOverScreen();
    void bgFadeIn();
    void bgFadeOut();
    // Slot 0 shows `text`; the other slots show their own picture and are given "".
    void newFloatingText(const std::string& text, int index);
    void pause();
    void unPause();
    void setCountdown(const std::string& val);
    void openRatePopup();

protected:
    void onCreate() override;
    void onFirstFrame() override;

private:
    bool mayPause() const;
    void stopCountdown();
    void leavePause();

    engine::Ref<UIScreen> replaced_;  // the screen whose close clip the current one waits for
    bool countingDown_ = false;       // the pause screen counts the player back in
    // A run is in play ("playing"), as the game controller's state says.
    bool runInPlay_ = false;
    engine::Subscription gameState_;
    bool newBest_ = false;  // the run now ending beat the best score
    engine::Subscription newBestScore_;
};
