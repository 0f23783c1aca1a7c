#include "app/Bot.h"

#include <cmath>
#include <limits>

#include "app/GameObjects.h"
#include "interface/UIManager.h"
#include "interface/UIScreen.h"
#include "items/WeaponManager.h"
#include "match/CharacterController.h"
#include "match/GameManager.h"
#include "match/NpcGenerator.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/time/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"

namespace sidestrike {

namespace {

// How far a dash carries the player before its reach box ends.
constexpr float kDash = 20;
// The chance that the bot strikes at nothing, in each sixtieth of a second of game time that it
// stands with no enemy in reach: a chance per span of time, not per frame, so that a phone's
// frame rate does not change how often it errs.
constexpr double kWildStrike = 0.006;
constexpr double kWildStrikeSpan = 1.0 / 60.0;
// Seconds a button stays untouched after its screen has opened, as a person would look first.
constexpr double kButtonDelay = 0.75;
// Slack in counting the delay down frame by frame, so that rounding never adds a frame.
constexpr double kDelaySlack = 1e-4;

// The distance to the nearest living enemy of `generator`, or infinity.
float nearest(const NpcGenerator* generator, float playerX) {
    float best = std::numeric_limits<float>::infinity();
    if (!generator) return best;
    for (const engine::Ref<CharacterController>& r : generator->npcs()) {
        const CharacterController* e = r.get();
        if (!e || e->gameObject().tag == "Dead") continue;
        best = std::min(best, std::abs(e->gameObject().position().x - playerX));
    }
    return best;
}

// The chance of at least one wild strike within `seconds`.
float wildStrikeChance(double seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<float>(1.0 - std::pow(1.0 - kWildStrike, seconds / kWildStrikeSpan));
}

}  // namespace

Bot::Bot(std::uint64_t seed) : random_(seed ^ 0x9e3779b97f4a7c15ull) {}

void Bot::act(engine::World& world, engine::Input& input) {
    const GameManager* game = GameManager::instance.get();
    if (!game) return;
    if (game->state() == GameState::Playing)
        fight(input, world.clock().deltaTime());
    else if (game->state() == GameState::UI)
        pressPlay(world, input);
}

void Bot::pressPlay(engine::World& world, engine::Input& input) {
    const UIManager* ui = UIManager::instance.get();
    const UIScreen* screen = ui ? ui->currentScreen.get() : nullptr;
    if (!screen || !screen->isOpen) {
        waitSeconds_ = kButtonDelay;
        return;
    }
    if (waitSeconds_ > kDelaySlack) {
        waitSeconds_ -= world.clock().unscaledDeltaTime();
        return;
    }
    for (engine::Button* button : componentsOfRunningScenes<engine::Button>(world, false)) {
        if (!button->onClick.has("loadGame") || !button->interactable) continue;
        if (!button->gameObject().isDescendantOf(screen->gameObject())) continue;
        const auto* rect = button->getComponent<engine::UiRect>();
        if (!rect) continue;
        const engine::ScreenRect r = rect->currentScreenRect();
        // The rect is in the picture's rows; a tap is queued in the window's pixels from its
        // bottom-left, which a letterboxed picture does not fill.
        const float height = input.screenSize().y;
        input.queueTap(engine::Vec2{r.x + r.width / 2, height - (r.y + r.height / 2)} +
                       input.pictureOrigin());
        waitSeconds_ = kButtonDelay;
        return;
    }
    // A popup with no way to play (the rating prompt) is put away, as a player would.
    if (screen->isPopup) {
        input.queueKey(engine::Key::Back);
        waitSeconds_ = kButtonDelay;
    }
}

void Bot::fight(engine::Input& input, double seconds) {
    const CharacterController* player = CharacterController::player.get();
    if (!player) return;
    const PlayerState now = player->playerState();
    if (now != PlayerState::Standing && now != PlayerState::RecoveringAfterHit) return;
    if (!player->actionQueue.empty()) return;
    const WeaponManager* weapons = WeaponManager::instance.get();
    float range = 0;
    if (weapons) {
        const auto it = weapons->weaponInfos().find(weapons->selectedWeapon());
        if (it != weapons->weaponInfos().end()) range = it->second.range;
    }
    const float x = player->gameObject().position().x;
    const float left = nearest(player->leftGenerator.get(), x);
    const float right = nearest(player->rightGenerator.get(), x);
    const float reach = kDash + range * 0.8f;
    if (right <= reach && right <= left) {
        input.queueKey(engine::Key::Right);
    } else if (left <= reach) {
        input.queueKey(engine::Key::Left);
    } else if (random_.range(0.0f, 1.0f) < wildStrikeChance(seconds)) {
        input.queueKey(random_.range(0, 2) == 0 ? engine::Key::Left : engine::Key::Right);
    }
}

}  // namespace sidestrike
