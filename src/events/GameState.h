#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What the game is doing: showing menus, loading a fight, or fighting. The three boss states are
// only ever set through GameManager::changeState by the layout; the music reads them.
enum class GameState : std::uint8_t {
    UI,
    Loading,
    Playing,
    BossFight,
    BossFightClosing,
    BossFightLost,
};

// The state's text as the layout names it and the trace prints it: "UI", "loading", ...
constexpr std::string_view name(GameState state) {
    switch (state) {
        case GameState::UI:
            return "UI";
        case GameState::Loading:
            return "loading";
        case GameState::Playing:
            return "playing";
        case GameState::BossFight:
            return "bossFight";
        case GameState::BossFightClosing:
            return "bossFightClosing";
        case GameState::BossFightLost:
            return "bossFightLost";
    }
    return "?";
}

// The state whose text is exactly `text`, or none.
constexpr std::optional<GameState> gameStateNamed(std::string_view text) {
    for (GameState s : {GameState::UI, GameState::Loading, GameState::Playing, GameState::BossFight,
                        GameState::BossFightClosing, GameState::BossFightLost}) {
        if (name(s) == text) return s;
    }
    return std::nullopt;
}
