/*
 * Gives the lightning tests an engine with drawing switched off, the two templates loaded from the
 * content, and short ways to get a ready bolt or demo. The objects returned by reference belong to
 * the world and last no longer than it does.
 */
#pragma once

#include <cmath>
#include <memory>

#include "lightning/BranchLightning.h"
#include "lightning/DemoScript.h"
#include "lightning/LightningBolt.h"
#include "lightning/Line.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"

namespace lightningtest {

// The real content's bolt and branch templates in a world of their own, without cameras: a
// point of the game's world is then drawn where it is.
class LightningWorld {
public:
    // The fixed default seed makes random shapes repeat from run to run; tests that need variety
    // pass their own.
    explicit LightningWorld(std::uint64_t seed = 1)
        : engine(std::make_unique<engine::Engine>(settings(seed))), world(engine->world()) {
        engine->setDrawing(false);
        boltTemplate = world.loadTemplate("Prefabs/LightningBolt");
        branchTemplate = world.loadTemplate("Prefabs/BranchLightning");
    }

    // A copy is made active before Initialize gives it its stock of segments, which is the most
    // any bolt fired from it can use.
    LightningBolt& bolt(int segments) {
        engine::GameObject& copy = world.instantiate(*boltTemplate);
        copy.setActive(true);
        LightningBolt& b = *copy.getComponent<LightningBolt>();
        b.Initialize(segments);
        return b;
    }

    // Returned before any step has run, so a test can still change the demo's settings.
    DemoScript& demo() {
        engine::GameObject& object = world.createObject("Lightning");
        DemoScript& d = object.addComponent<DemoScript>();
        d.boltTemplate = boltTemplate;
        d.branchTemplate = branchTemplate;
        return d;
    }

    // Must stay declared before world: members are initialised in this order, and world refers
    // into the engine.
    std::unique_ptr<engine::Engine> engine;
    engine::World& world;
    engine::GameObject* boltTemplate = nullptr;
    engine::GameObject* branchTemplate = nullptr;

private:
    // Static, because it runs while the engine member is still being built.
    static engine::EngineSettings settings(std::uint64_t seed) {
        engine::EngineSettings s;
        s.contentRoot = SIDESTRIKE_SOURCE_CONTENT;
        s.seed = seed;
        return s;
    }
};

inline float distance(engine::Vec2 a, engine::Vec2 b) {
    return (a - b).length();
}

inline bool finite(engine::Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace lightningtest
