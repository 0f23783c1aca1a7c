#pragma once

#include <string>

#include "e2e/GameSession.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace e2e {

// The menu's keyboard focus: the name of the focused button, or "" when none is.
inline std::string focused(GameSession& s) {
    const engine::GameObject* canvas = s.world().find("Canvas");
    const engine::Canvas* c = canvas ? canvas->getComponent<engine::Canvas>() : nullptr;
    const engine::Button* b = c ? c->focus().focused() : nullptr;
    return b ? b->gameObject().name : "";
}

inline bool ringShown(GameSession& s) {
    return s.world().find("Canvas")->getComponent<engine::Canvas>()->focus().ringShown();
}

inline void key(GameSession& s, engine::Key k) {
    s.input().queueKey(k);
    s.frames(1);
}

// Until the current screen is `name`, open and taking keys.
inline bool settledOn(GameSession& s, const std::string& name) {
    return s.until(
        [&] { return s.screen() == name && s.ui().currentScreen->isOpen && !focused(s).empty(); },
        600);
}

}  // namespace e2e
