/*
 * Once a frame, turns a pressed arrow key and the touches that have just begun into left or right
 * requests, and raise passes them to the subscribed handlers. Input is ignored while the game is
 * paused, time stands still or nobody is subscribed.
 */
#include "match/InputManager.h"

#include <algorithm>

#include "interface/UIManager.h"
#include "match/CharacterController.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

engine::Ref<InputManager> InputManager::instance;

namespace {

const auto registration = engine::registerComponent<InputManager>("InputManager");

}  // namespace

void InputManager::onCreate() {
    engine::claimNewestInstance(instance, this);
}

void InputManager::subscribe(const ClickAction& action) {
    OnClicked.push_back(action);
}

void InputManager::unsubscribe(const ClickAction& action) {
    // Removes the first match only; a handler subscribed twice stays subscribed once.
    const auto it = std::find(OnClicked.begin(), OnClicked.end(), action);
    if (it != OnClicked.end()) OnClicked.erase(it);
}

void InputManager::raise(bool isRight) {
    // A subscriber may unsubscribe, or destroy another one, while the request goes round.
    raising_ = OnClicked;
    // Going through the copy means a handler removed midway still gets this request, and one added
    // midway waits for the next.
    for (const ClickAction& action : raising_) {
        if (CharacterController* c = action.target.get()) (c->*action.handler)(isRight);
    }
}

void InputManager::onFrame() {
    const bool paused = UIManager::instance && UIManager::instance->paused;
    if (paused || world().clock().timeScale() <= 0 || OnClicked.empty() || !world().hasInput())
        return;
    const engine::Input& input = world().input();

    // Right wins when both keys go down in one frame.
    if (input.keyDown(engine::Key::Right))
        raise(true);
    else if (input.keyDown(engine::Key::Left))
        raise(false);

    const engine::Vec2 screen = input.screenSize();
    const int width = static_cast<int>(screen.x);
    const int height = static_cast<int>(screen.y);
    const int leftSideEnd = width / 2;  // a whole number of pixels, rounded down
    for (const engine::Touch& touch : input.touches()) {
        if (touch.phase != engine::TouchPhase::Began) continue;
        const float x = touch.position.x;
        const float y = touch.position.y;
        // On a 1200 by 600 screen, x below 600 is left; (1100, 300) is right, while (1100, 550)
        // raises nothing.
        if (x < static_cast<float>(leftSideEnd))
            raise(false);
        else if (x < static_cast<float>(width) / 1.2f || y < static_cast<float>(height) / 1.2f)
            raise(true);
        // The top-right corner belongs to the pause button.
    }
}
