#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "economy/EconomyManager.h"
#include "economy/StatManager.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/LineRenderer.h"
#include "platform/services/GameServices.h"
#include "platform/ui/Label.h"
#include "support/TempContent.h"

namespace economytest {

// A world with an in-memory store whose scenes are written by the test, so that the managers
// are made, authored and created the way the menu scene makes them.
class EconomyWorld {
public:
    EconomyWorld()
        : store(engine::Prefs::inMemory()),
          engine(std::make_unique<engine::Engine>(settings(content, store.get(), &services))),
          world(engine->world()) {}

    // Loads a scene of `objects` (the JSON members of its "objects" array) at once.
    engine::Scene& load(const std::string& name, const std::string& objects,
                        engine::LoadMode mode = engine::LoadMode::Alone) {
        content.write("scenes/" + name + ".json", R"({"objects": [)" + objects + "]}");
        return world.loadSceneNow("scenes/" + name, mode);
    }

    template <class T>
    T& component(const std::string& objectName) {
        engine::GameObject* object = world.find(objectName);
        if (!object || !object->getComponent<T>()) throw std::logic_error("no " + objectName);
        return *object->getComponent<T>();
    }
    std::string text(const std::string& labelName) {
        return component<engine::Label>(labelName).text;
    }

    testsupport::TempContent content;
    std::unique_ptr<engine::Prefs> store;
    engine::GameServices services;  // the boards in memory; started by whoever signs in
    std::unique_ptr<engine::Engine> engine;
    engine::World& world;

private:
    static engine::EngineSettings settings(const testsupport::TempContent& content,
                                           engine::Prefs* prefs, engine::GameServices* services) {
        engine::EngineSettings s;
        s.contentRoot = content.root();
        s.prefs = prefs;
        s.services = services;
        return s;
    }
};

// An object holding one label, found by its name.
inline std::string label(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Label"}]})";
}

}  // namespace economytest
