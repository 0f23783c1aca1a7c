/*
 * Checks the game's content as a whole and gathers what is wrong into one list instead of stopping
 * at the first failure. checkContent asks for the scenes, the registered checks and the item files
 * in turn, turning a ContentError or a captured warning into a fault. The categories read from the
 * item files then go to checkMoves, which looks up their animation names in the fighter's
 * controller. The result carries the faults and a summary of what was read.
 */
#include "app/ContentCheck.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/ContentCheckParts.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/AppInfo.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Warn.h"
#include "platform/resources/ContentError.h"

namespace sidestrike {

namespace detail {

namespace {

// Every fighter (the player, the enemies, the menu's figure) is a copy of this rig, whose
// animator plays the states that the categories name.
constexpr std::string_view kFighterRig = "Prefabs/FighterRig";

// Returns the controller shared by the fighters, or null once a fault is recorded. A load that
// throws is left to checkMoves to catch.
std::shared_ptr<engine::AnimatorController> fighterController(engine::World& world,
                                                              Faults& faults) {
    const std::shared_ptr<engine::Template> rig =
        world.resources().load<engine::Template>(kFighterRig);
    // The root is tested before it is asked for its animator, so a rig without one becomes a
    // fault, not a crash.
    const engine::Animator* animator =
        rig && rig->root ? rig->root->getComponent<engine::Animator>() : nullptr;
    if (!animator || !animator->controller) {
        faults.add(std::string(kFighterRig) +
                   ".json: no fighter rig with an animator and its controller at its root");
        return nullptr;
    }
    return animator->controller;
}

int lineOf(const std::vector<std::pair<std::string, int>>& lines, std::string_view value) {
    int found = 0;
    for (const auto& [text, line] : lines)
        if (text == value) found = line;
    return found;
}

// The state `name` of `controller` with its clip, or null after saying what is missing.
const engine::AnimatorState* stateWithClip(const engine::AnimatorController& controller,
                                           std::string_view name, const Place& place,
                                           Faults& faults) {
    const int index = controller.stateIndex(name);
    if (index < 0) {
        faults.add(place.text() + ": the fighter's controller " + controller.path +
                   ".controller.json has no state \"" + std::string(name) + '"');
        return nullptr;
    }
    // The pointer returned below leads into the controller's own list, so it is good while the
    // controller lives and that list is unchanged.
    const engine::AnimatorState& state = controller.states[static_cast<std::size_t>(index)];
    if (!state.clip) {
        faults.add(place.text() + ": the fighter's state \"" + std::string(name) +
                   "\" has no clip in " + controller.path + ".controller.json");
        return nullptr;
    }
    return &state;
}

// A strike lands at its one "Hit" event, and its dash ends at the "HitComplete" after it; a
// second "Hit" would strike twice, and without "HitComplete" the fighter never leaves it.
void checkStrikeEvents(const engine::AnimatorState& state, const Place& place, Faults& faults) {
    // The whole list is counted before anything is reported, so a message can give the real
    // number, 0 included. The caller has made sure that the state has a clip.
    int hits = 0, completes = 0;
    float hitTime = 0, completeTime = 0;
    for (const engine::AnimationEvent& event : state.clip->events) {
        if (event.operation == "Hit") {
            ++hits;
            hitTime = event.time;
        } else if (event.operation == "HitComplete") {
            ++completes;
            completeTime = event.time;
        }
    }
    const std::string clip = state.clip->path + ".json: /events: ";
    const std::string of = " (the strike \"" + state.name + "\" of " + place.text() + ")";
    if (hits != 1) {
        faults.add(clip + std::to_string(hits) + " \"Hit\" events; a strike clip has exactly one" +
                   of);
    }
    if (completes != 1) {
        faults.add(clip + std::to_string(completes) +
                   " \"HitComplete\" events; a strike clip has exactly one" + of);
    }
    // The order is compared when there is exactly one of each, as the times mean nothing
    // otherwise. "Hit" at 0.2 with "HitComplete" at 0.15 is a fault; both at 0.2 pass.
    if (hits == 1 && completes == 1 && completeTime < hitTime) {
        faults.add(clip + "\"HitComplete\" comes before \"Hit\"" + of);
    }
}

}  // namespace

// Looks up each strike, got-hit and idle name of the categories in the fighter's controller. Names
// left empty are skipped, and strikes alone have their clip's events checked as well.
void checkMoves(engine::World& world, const std::vector<ReadCategory>& categories, Faults& faults) {
    std::shared_ptr<engine::AnimatorController> controller;
    try {
        controller = fighterController(world, faults);
    } catch (const engine::ContentError& e) {
        faults.add(e.what());
    }
    // The reason is already among the faults, and going on would have no states to search.
    if (!controller) return;
    for (const ReadCategory& category : categories) {
        const std::string& path = category.name.path;
        for (const Move& move : category.info.moves) {
            // Pairs the category's file with the line of the name, so that a fault points at the
            // text to change.
            const Place hit{path, lineOf(category.hitLines, move.hitName)};
            if (!move.hitName.empty()) {
                if (const engine::AnimatorState* state =
                        stateWithClip(*controller, move.hitName, hit, faults))
                    checkStrikeEvents(*state, hit, faults);
            }
            const Place gotHit{path, lineOf(category.gotHitLines, move.gotHitName)};
            if (!move.gotHitName.empty())
                stateWithClip(*controller, move.gotHitName, gotHit, faults);
        }
        // The idle state is optional: one that is absent or empty is no fault.
        if (category.info.idle && !category.info.idle->empty())
            stateWithClip(*controller, *category.info.idle, {path, category.idleLine}, faults);
    }
}

}  // namespace detail

// Each step has its own try, so a failure in one does not hide those of the next. The capture must
// span all of them, and its warnings are read before it ends.
ContentCheck checkContent(engine::World& world) {
    detail::Faults faults;
    detail::ItemFiles files;
    {
        // Whatever a reader leaves out with a warning is a fault of the content too.
        engine::WarningCapture warnings;
        try {
            world.validateContent();
        } catch (const engine::ContentError& e) {
            // A scene that fails here is asked again below, so the same message can be handed over
            // twice.
            faults.add(e.what());
        }
        // validateContent stops at the first scene that fails; each of the game's is asked here.
        for (const std::string& scene : world.app().scenes) {
            try {
                world.validateScene(scene);
            } catch (const engine::ContentError& e) {
                faults.add(e.what());
            }
        }
        // And at the first check that fails; each is asked on its own here.
        for (void (*check)(engine::World&) : world.app().contentChecks) {
            try {
                check(world);
            } catch (const engine::ContentError& e) {
                faults.add(e.what());
            }
        }
        try {
            // If this throws, checkMoves is skipped and `files` stays as it began, so the summary
            // counts no weapons, categories or hats.
            files = detail::checkItemFiles(world, faults);
            detail::checkMoves(world, files.categories, faults);
        } catch (const engine::ContentError& e) {
            faults.add(e.what());
        }
        for (const engine::Warning& warning : warnings.warnings())
            faults.add(warning.message);
    }
    std::size_t moves = 0;
    // Moves are summed over the categories: two with 5 and 7 moves read as "2 categories with 12
    // moves".
    for (const detail::ReadCategory& category : files.categories)
        moves += category.info.moves.size();
    ContentCheck check;
    // Taken after the block above, when the captured warnings have been added. The summary is
    // written whether or not there are faults.
    check.faults = faults.list();
    check.summary = std::to_string(files.weapons.size()) + " weapons, " +
                    std::to_string(files.categories.size()) + " categories with " +
                    std::to_string(moves) + " moves, " + std::to_string(files.hats.size()) +
                    " hats, " + std::to_string(files.sounds) + " weapon sounds";
    return check;
}

}  // namespace sidestrike
