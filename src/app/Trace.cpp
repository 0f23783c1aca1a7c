/*
 * Turns the state of the running game into one line of JSON per call. record has collect walk the
 * scenes and fill the lists of fighters and labels, then reads the managers through their instance
 * handles, adds the label changes and the presentation values, and writes the line to the file.
 * Counts and texts remembered from the previous call decide what is new, so the output relies on
 * one call per frame. An absent manager gives null, zero, false or an empty list, so each line has
 * the same keys.
 */
#include "app/Trace.h"

#include <typeindex>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "economy/EconomyManager.h"
#include "interface/FloatingText.h"
#include "interface/UIManager.h"
#include "interface/UIScreen.h"
#include "items/WeaponManager.h"
#include "lightning/DemoScript.h"
#include "match/CharacterController.h"
#include "match/GameManager.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Label.h"

namespace sidestrike {

namespace {

nlohmann::ordered_json fighter(const CharacterController& c) {
    return {{"x", c.gameObject().position().x}, {"side", c.side}, {"state", value(c.state())}};
}

}  // namespace

// One walk a frame over every object of the running scenes, in hierarchy order, for the fighters
// and the labels. A test of the registered type, not a cast or a type name: the walk passes every
// object of the lightning's pool, thousands of them, in every frame of a traced run.
void Trace::collect(engine::World& world) {
    // The lists hold raw pointers that are good for this frame only, so they are refilled on each
    // call. Clearing a vector keeps its capacity, which spares an allocation per frame.
    fighters_.clear();
    labels_.clear();
    walkStack_.clear();
    const engine::ComponentRegistry& types = engine::ComponentRegistry::instance();
    // Looked up once, on the first call, and kept for the rest of the process. Both types must
    // therefore be registered before the first record.
    static const engine::ComponentType* const fighterType =
        types.byType(std::type_index(typeid(CharacterController)));
    static const engine::ComponentType* const labelType =
        types.byType(std::type_index(typeid(engine::Label)));
    const std::vector<engine::Scene*> scenes = world.scenes();
    // The stack hands back the last entry first, so scenes and roots go on in reverse. With scene
    // A holding a1 and a2 and scene B holding b1, the pushes are b1, a2, a1 and the visits a1, a2,
    // b1.
    for (auto s = scenes.rbegin(); s != scenes.rend(); ++s) {
        const auto& roots = (*s)->roots;
        for (auto r = roots.rbegin(); r != roots.rend(); ++r)
            walkStack_.push_back(r->get());
    }
    while (!walkStack_.empty()) {
        const engine::GameObject* o = walkStack_.back();
        walkStack_.pop_back();
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            engine::Component& c = o->component(i);
            // The match of the type is what makes the static_cast below valid. Whether the object
            // is active is not asked, so hidden labels are collected too.
            if (c.type() == fighterType)
                fighters_.push_back(static_cast<CharacterController*>(&c));
            else if (c.type() == labelType)
                labels_.push_back(static_cast<engine::Label*>(&c));
        }
        // Reversed for the same reason, so a child's whole subtree comes before its next sibling.
        // The test runs before the decrement, which lets the unsigned index stop at zero and skips
        // an object without children.
        for (std::size_t i = o->childCount(); i-- > 0;)
            walkStack_.push_back(&o->child(i));
    }
}

// Binary mode keeps the line end a single byte on every platform.
Trace::Trace(const std::string& file) : out_(file, std::ios::binary | std::ios::trunc) {}

bool Trace::finish() {
    // A stream keeps its failure flag once it is set, so the result below also covers writes that
    // failed in earlier frames.
    out_.flush();
    return out_.good();
}

void Trace::record(engine::World& world) {
    // Must come first: the enemy list and labelChanges read what this walk collects.
    collect(world);
    // The ordered type writes keys in the order they are first assigned, so moving an assignment
    // below changes the file.
    nlohmann::ordered_json line;
    line["frame"] = world.clock().frameCount();
    line["time"] = world.clock().time();
    line["timeScale"] = world.clock().timeScale();

    const GameManager* game = GameManager::instance.get();
    // Both branches are spelled out as JSON because the conditional operator needs one type; a
    // default-made value is null.
    line["state"] =
        game ? nlohmann::ordered_json(std::string(name(game->state()))) : nlohmann::ordered_json();
    line["difficulty"] = game ? game->difficulty : 0.0f;
    line["score"] = game ? game->currentScore : 0;
    line["soulsCollected"] = game ? game->soulsCollected : 0;
    line["minionsKilled"] = game ? game->minionsKilled : 0;
    line["souls"] = EconomyManager::instance ? EconomyManager::instance->souls : 0;

    const UIManager* ui = UIManager::instance.get();
    const UIScreen* screen = ui ? ui->currentScreen.get() : nullptr;
    line["screen"] =
        screen ? nlohmann::ordered_json(screen->gameObject().name) : nlohmann::ordered_json();

    const CharacterController* player = CharacterController::player.get();
    if (player) {
        nlohmann::ordered_json p = fighter(*player);
        p["playerState"] = std::string(name(player->playerState()));
        line["player"] = std::move(p);
    } else {
        line["player"] = nullptr;
    }

    nlohmann::ordered_json enemies = nlohmann::ordered_json::array();
    for (const CharacterController* c : fighters_) {
        if (c->isPlayer) continue;
        nlohmann::ordered_json e = fighter(*c);
        // The generation goes in the upper 32 bits and the index in the lower: generation 2 with
        // index 5 gives 8589934597. An index used again under another generation thus gets a
        // different id.
        const engine::HandleId id = engine::Ref<engine::GameObject>(&c->gameObject()).id();
        e["id"] = (static_cast<std::uint64_t>(id.generation) << 32) | id.index;
        e["tag"] = c->gameObject().tag;
        enemies.push_back(std::move(e));
    }
    line["enemies"] = std::move(enemies);

    // A reloaded menu brings new slots whose counts start again from zero.
    nlohmann::ordered_json texts = nlohmann::ordered_json::array();
    // The old owner is compared by address only and never dereferenced, so it may already be
    // destroyed.
    if (ui != slotsOwner_) {
        slotsOwner_ = ui;
        slotStarts_.clear();
    }
    if (ui) {
        // Slots added since the last record start from 0, so all their starts count as new.
        slotStarts_.resize(ui->floatingText.size(), 0);
        for (std::size_t slot = 0; slot < ui->floatingText.size(); ++slot) {
            const FloatingText* f = ui->floatingText[slot].get();
            if (!f) continue;
            // With 7 starts now and 4 remembered, 3 are new. If 5 texts are kept, the loop begins
            // at index 2; if only 2 are kept, it begins at 0 and the oldest new text is left out.
            const std::uint64_t fresh = f->starts - slotStarts_[slot];
            slotStarts_[slot] = f->starts;
            const std::size_t kept = f->recentTexts.size();
            for (std::size_t i = kept - std::min<std::size_t>(fresh, kept); i < kept; ++i)
                texts.push_back({{"slot", slot}, {"text", f->recentTexts[i]}});
        }
    }
    line["floatingTexts"] = std::move(texts);
    line["labels"] = labelChanges();

    const WeaponManager* weapons = WeaponManager::instance.get();
    const std::optional<int> effect = weapons ? weapons->playingEffect() : std::nullopt;
    line["effects"] = effect ? nlohmann::ordered_json(*effect == 0 ? "thrust" : "sweep")
                             : nlohmann::ordered_json();
    const DemoScript* lightning = DemoScript::instance.get();
    line["bolts"] = lightning ? lightning->activeBoltsObj.size() : 0;
    line["branches"] = lightning ? lightning->branchesObj.size() : 0;

    presentation_.record(line);
    out_ << line.dump() << '\n';
}

namespace {

// Puts each parent's name in front while climbing to the root, as in "Canvas/Shop/Price". Siblings
// that share a name share a path.
std::string objectPath(const engine::GameObject& object) {
    std::string path = object.name;
    for (const engine::GameObject* o = object.parent(); o; o = o->parent())
        path = o->name + "/" + path;
    return path;
}

}  // namespace

// Every label whose text changed since the last record, a label seen for the first time
// included, in hierarchy order: prices, "MAXED", messages, counters.
nlohmann::ordered_json Trace::labelChanges() {
    nlohmann::ordered_json labels = nlohmann::ordered_json::array();
    seenTexts_.clear();
    // The device identifier is the player's identity with the setup server: never written out.
    const engine::Label* deviceId =
        UIManager::instance ? UIManager::instance->deviceIdText.get() : nullptr;
    for (engine::Label* label : labels_) {
        if (label == deviceId) continue;
        const engine::HandleId id = engine::Ref<engine::Label>(label).id();
        const std::uint64_t key = (static_cast<std::uint64_t>(id.generation) << 32) | id.index;
        const auto before = labelTexts_.find(key);
        if (before == labelTexts_.end() || before->second != label->text)
            labels.push_back({{"object", objectPath(label->gameObject())}, {"text", label->text}});
        // Stored even when unchanged, because this map replaces the old one below; a label left
        // out would be reported again in the next frame.
        seenTexts_.emplace(key, label->text);
    }
    // Labels that were not met in this walk drop out here. The old map is emptied at the next call
    // and its storage used again.
    labelTexts_.swap(seenTexts_);
    return labels;
}

}  // namespace sidestrike
