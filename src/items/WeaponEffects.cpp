/*
 * Shows a flash or an arc for a strike by moving copies of two template effects into view and
 * parking them far away again. initializeEffects makes the copies and has to run before
 * playEffect, which finds nothing to play otherwise. playEffect picks the copy through effectFor,
 * parks both, then places and starts the chosen one. Copies are told apart by their index, which
 * is the same in the templates, the copies and the cached choices.
 */
#include "items/WeaponEffects.h"

#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>

#include "items/ItemFight.h"
#include "items/ItemNames.h"
#include "items/Move.h"
#include "items/WeaponInfo.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// Indexes into both templates_ and effectList; the size checks below rely on kSweep being the
// larger one.
constexpr int kThrust = 0;
constexpr int kSweep = 1;
// Far outside any view: an effect that is not playing waits there.
constexpr engine::Vec3 kParked{9999, 9999, 0};
// Each play starts a little way in, where the flash is already bright.
constexpr float kPlayFrom = 0.2f;

// Compares whole pieces between underscores, left to right, and the first known one decides:
// "heavy_pierce_slash" skips "heavy" and gives 0 at "pierce". "piercing" is no match, and a name
// without a known piece gives the sweep.
int effectOfName(std::string_view hitName) {
    while (true) {
        const std::size_t cut = hitName.find('_');
        const std::string_view piece = hitName.substr(0, cut);
        if (piece == "pierce") return kThrust;
        if (piece == "bash" || piece == "slash") return kSweep;
        if (cut == std::string_view::npos) return kSweep;
        hitName.remove_prefix(cut + 1);
    }
}

engine::Vec3 times(engine::Vec3 v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}

}  // namespace

void WeaponEffects::initializeEffects(engine::World& world) {
    for (const engine::Ref<engine::Animator>& effect : effectList) {
        if (engine::Animator* a = effect.get()) world.destroy(a->gameObject());
    }
    // One slot per template, left empty where a template is gone, so that the indexes still match.
    effectList.assign(templates_.size(), {});
    for (std::size_t i = 0; i < templates_.size(); ++i) {
        const engine::Animator* original = templates_[i].get();
        if (!original) continue;
        engine::GameObject& copy = world.instantiate(original->gameObject());
        copy.setActive(true);
        copy.setPosition(kParked);
        effectList[i] = copy.getComponent<engine::Animator>();
    }
}

// The unarmed category gets the sweep whatever the move is called. A null weapon or one without a
// category counts as an empty category, so "pierce_1" is then cached under "pierce_1_".
int WeaponEffects::effectFor(const Move& move, const WeaponInfo* weapon) {
    const std::string category = weapon ? weapon->category.value_or("") : std::string();
    std::string key = move.hitName + "_" + category;
    if (const auto found = effectMap.find(key); found != effectMap.end()) return found->second;
    const int effect = category == kUnarmedCategory ? kSweep : effectOfName(move.hitName);
    effectMap.emplace(std::move(key), effect);
    return effect;
}

void WeaponEffects::playEffect(const ItemFight& fight, const Move& move, const WeaponInfo* weapon,
                               engine::SpriteRenderer* blade) {
    // effectFor gives 0 or 1, so a list longer than 1 makes both indexes valid. templates_ had the
    // same length when the list was built and must not shrink afterwards.
    if (effectList.size() <= kSweep) return;
    const int e = effectFor(move, weapon);
    engine::Animator* effect = effectList[static_cast<std::size_t>(e)].get();
    const engine::Animator* original = templates_[static_cast<std::size_t>(e)].get();
    if (!effect || !original) return;
    // Parking comes before the returns below, so a strike that cannot be placed leaves no effect
    // from an earlier frame in sight.
    clearEffects();
    effect->speed = 1;
    const float range = weapon ? weapon->range : 0.0f;
    engine::GameObject& object = effect->gameObject();
    // Taken from the template, not from the copy: this runs every frame, and scaling the copy's
    // own value would grow it by 1.5, 2.25, 3.375 and so on.
    const engine::Vec3 templateScale = original->gameObject().localScale();
    if (e == kThrust) {
        if (!blade) return;
        // Our weapon pictures lie along their local x axis with the grip at the left, inside a
        // scaled rig: the flash lies along the blade, its centre range / 1.2 world units out
        // from the blade's, so that it runs on from the tip toward what the strike reaches.
        engine::GameObject& held = blade->gameObject();
        object.setParent(&held, false);
        // Dividing by the blade's world scale turns world units into local ones: range 2.4 at
        // scale 0.5 gives 2.4 / 1.2 / 0.5 = 4 local units, which is 2 in the world. A mirrored
        // blade has a negative scale; the absolute value keeps the offset on the local +x side,
        // toward the tip.
        const float along = std::fabs(held.lossyScale().x);
        object.setLocalPosition({along > 0 ? range / 1.2f / along : 0.0f, 0, 0});
        object.setLocalScale(times(templateScale, 1.5f));
        object.setLocalEulerAngles({0, 0, 0});
    } else {
        const std::optional<engine::Vec3> at = fight.playerPosition;
        if (!at) return;
        // Our fighters stand on their position: the arc is raised to the striking shoulder.
        const std::optional<engine::Vec3> shoulder = fight.swingPosition;
        object.setLocalScale(times(templateScale, 2.0f));
        // The side's sign puts the arc before the player: x 3, range 2 and side -1 give x 1.
        object.setPosition({at->x + range * static_cast<float>(fight.playerSide),
                            shoulder ? shoulder->y : at->y, at->z});
        hitMoment(fight);
    }
    effect->play("play", kPlayFrom);
}

void WeaponEffects::hitMoment(const ItemFight& fight) {
    engine::Animator* sweep = effectList.size() > kSweep ? effectList[kSweep].get() : nullptr;
    const std::optional<engine::Vec3> swing = fight.swingEulerAngles;
    if (!sweep || !swing) return;
    sweep->gameObject().setEulerAngles(*swing + engine::Vec3{0, 0, 180});
}

void WeaponEffects::clearEffects() {
    for (const engine::Ref<engine::Animator>& effect : effectList) {
        if (engine::Animator* a = effect.get()) a->gameObject().setPosition(kParked);
    }
}

std::optional<int> WeaponEffects::playingEffect() const {
    for (std::size_t i = 0; i < effectList.size(); ++i) {
        const engine::Animator* a = effectList[i].get();
        if (!a || !a->gameObject().activeInHierarchy()) continue;
        const engine::Vec3 at = a->gameObject().position();
        // Half the parking distance is enough to tell a parked effect, so its position need not
        // match kParked exactly.
        if (at.x > kParked.x / 2 && at.y > kParked.y / 2) continue;
        // A "play" state that has run to its end no longer counts.
        if (a->currentStateName() == "play" && a->normalizedTime() < 1.0f)
            return static_cast<int>(i);
    }
    return std::nullopt;
}
