/*
 * Builds a small running fight that a test drives by hand: it sets a wave string on the director,
 * sends it, steps frames and reads the enemies back from the two spawners. The constructor starts
 * an engine on a content folder holding the enemy templates, wires the objects together and runs
 * one frame before the test begins.
 */
#pragma once

#include <string>

#include "match/CharacterController.h"
#include "match/GameManager.h"
#include "match/InputManager.h"
#include "match/MasterGenerator.h"
#include "match/NpcGenerator.h"
#include "platform/engine/Engine.h"
#include "support/StatePrinters.h"
#include "support/TempContent.h"

namespace matchtest {

// A fight reduced to its bones: a game controller, a player standing at x = 10, the two
// spawners and the wave director, and enemy templates that are nothing but a fighter. Nothing
// walks (there are no bodies), so enemies stay where they were made.
class MatchWorld {
public:
    // In boss mode the director sends no waves of its own, so by default the only enemies are
    // those a test asks for.
    explicit MatchWorld(bool bossMode = true, std::uint64_t seed = 1)
        : engine(settings(content, seed)), world(engine.world()) {
        input = &add<InputManager>(world.createObject("InputManager"));
        game = &add<GameManager>(world.createObject("GameManager"));
        game->bossMode = bossMode;
        engine::GameObject& root = world.createObject("GameMode");
        root.tag = "GameMode";
        game->mainObject = &root;

        engine::GameObject& p = inactive("Player", &root);
        p.tag = "Player";
        p.setPosition({10, -18, 0});
        player = &p.addComponent<CharacterController>();
        player->isPlayer = true;
        p.setActive(true);

        left = &spawner("LeftNpcGenerator", 1, root);
        right = &spawner("RightNpcGenerator", -1, root);
        engine::GameObject& d = inactive("MasterGenerator", &root);
        director = &d.addComponent<MasterGenerator>();
        director->player = player;
        d.setActive(true);
        engine.step();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.step();
    }

    // Distances from the player of the enemies `g` made, in making order (negative: left).
    std::vector<float> offsets(const NpcGenerator& g) const {
        // With the player at x = 10, an enemy at 122.5 gives 112.5 and one at -102.5 gives -112.5.
        std::vector<float> out;
        for (const auto& r : g.npcs())
            out.push_back(r->gameObject().position().x - player->gameObject().position().x);
        return out;
    }

    // The order of these three matters: settings() writes into content while engine is being made,
    // and world is taken from engine. Destruction runs backwards, so the engine is gone before its
    // content.
    testsupport::TempContent content;
    engine::Engine engine;
    engine::World& world;
    InputManager* input = nullptr;
    GameManager* game = nullptr;
    CharacterController* player = nullptr;
    NpcGenerator* left = nullptr;
    NpcGenerator* right = nullptr;
    MasterGenerator* director = nullptr;

private:
    static engine::EngineSettings settings(testsupport::TempContent& c, std::uint64_t seed) {
        const char* fighter =
            R"({"name": "Fighter", "tag": "Enemy", "components": [{"type": "CharacterController"}]})";
        // The names end in 1 and -1, the side values of the left and right spawners.
        c.write("Prefabs/Character1.json", fighter);
        c.write("Prefabs/Character-1.json", fighter);
        engine::EngineSettings s;
        s.contentRoot = c.root();
        s.seed = seed;
        return s;
    }
    // Switched off before any component is added, so that isPlayer, side and the director's player
    // are set by the time the caller switches it on.
    engine::GameObject& inactive(const std::string& name, engine::GameObject* parent) {
        engine::GameObject& o = world.createObject(name, parent);
        o.setActive(false);
        return o;
    }
    template <class T>
    T& add(engine::GameObject& o) {
        return o.addComponent<T>();
    }
    NpcGenerator& spawner(const std::string& name, int side, engine::GameObject& root) {
        engine::GameObject& o = inactive(name, &root);
        auto& g = o.addComponent<NpcGenerator>();
        g.side = side;
        o.setActive(true);
        return g;
    }
};

}  // namespace matchtest
