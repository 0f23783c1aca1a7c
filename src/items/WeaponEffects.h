#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Handle.h"

namespace engine {
class Animator;
class SpriteRenderer;
class World;
}  // namespace engine

struct ItemFight;
struct Move;
struct WeaponInfo;

// The strike effects: a thrust flash along the blade for piercing moves, a sweeping arc in front
// of the player for every other move. Each game plays copies of the two templates, which belong
// to the scene's layout and outlive this.
class WeaponEffects {
public:
    // `templates`: [0] the thrust effect, [1] the sweep effect, each with a "play" state.
    explicit WeaponEffects(const std::vector<engine::Ref<engine::Animator>>& templates)
        : templates_(templates) {}

    // New effect objects for a new game, copied from the templates; the old game's ones go.
    void initializeEffects(engine::World& world);
    // On every frame of a dash: the effect of `move` struck with `weapon`, placed again at
    // `blade` (thrust) or in front of the player (sweep) and held at the start of its play.
    // Where the player stands and how its arm is turned are the fight's, as `fight` says.
    void playEffect(const ItemFight& fight, const Move& move, const WeaponInfo* weapon,
                    engine::SpriteRenderer* blade);
    // The impact: the sweep turns with the swing.
    void hitMoment(const ItemFight& fight);
    // A miss: both effects out of sight.
    void clearEffects();
    // 0 (thrust) or 1 (sweep) for `move` struck with `weapon`, worked out once per move and
    // category.
    int effectFor(const Move& move, const WeaponInfo* weapon);
    // The effect in sight and still playing, if any: 0 thrust, 1 sweep.
    std::optional<int> playingEffect() const;

    // "<hitName>_<category>" to the effect it plays; filled over the program's run.
    std::map<std::string, int, std::less<>> effectMap;

private:
    const std::vector<engine::Ref<engine::Animator>>& templates_;
    // The effect objects of the current game, in the order of the templates.
    std::vector<engine::Ref<engine::Animator>> effectList;
};
