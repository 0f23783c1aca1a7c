#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/World.h"

namespace engine::detail {

// The World's building, activation and frame machinery, for the engine layer's own parts: the
// Engine (systems, frame phases, shutdown), the content loader (building without hooks, copies
// of templates) and physics (trigger contacts). Game code and components never include this.
class WorldAccess {
public:
    using BuildScope = World::BuildScope;

    static void provide(World& w, const Systems& systems) { w.provide(systems); }
    static void setOnSceneLoaded(World& w, std::function<void()> f) {
        w.onSceneLoaded_ = std::move(f);
    }
    static void shutdown(World& w) { w.shutdown(); }
    // The loader of the Template resource kind.
    static std::shared_ptr<Template> readTemplate(World& w, const std::filesystem::path& file) {
        return w.readTemplate(file);
    }

    static Scene& dormantScene(World& w) { return w.dormantScene(); }
    // Makes `target` (a fresh, empty object) the same copy of `original` that instantiate
    // makes, without running any hook: the content loader builds a file's template copies so.
    static void copyInto(World& w, const GameObject& original, GameObject& target) {
        w.copyInto(original, target);
    }
    static void runCreateAndEnable(World& w, GameObject& root) { w.runCreateAndEnable(root); }

    static void beginFrame(World& w, double realSeconds) { w.beginFrame(realSeconds); }
    static void runFirstFrames(World& w) { w.runFirstFrames(); }
    static void runFrame(World& w) { w.runFrame(); }
    static void advanceSequences(World& w) { w.advanceSequences(); }
    static void runAfterFrame(World& w) { w.runAfterFrame(); }
    static void endFrame(World& w) { w.endFrame(); }
    static void sendTriggerEnter(World& w, GameObject& receiver, Component& otherCollider) {
        w.sendTriggerEnter(receiver, otherCollider);
    }
};

}  // namespace engine::detail
