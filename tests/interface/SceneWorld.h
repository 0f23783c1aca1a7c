#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/GameInfo.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "support/TempContent.h"

namespace scenetest {

// An engine over a content folder of the test's own that holds one scene ("scenes/menu") and
// whatever else the test writes first, loaded and run for one frame; an in-memory store.
class SceneWorld {
public:
    explicit SceneWorld(const std::string& scene,
                        const std::function<void(testsupport::TempContent&)>& files = {})
        : store(engine::Prefs::inMemory()) {
        if (files) files(content);
        content.write("scenes/menu.json", scene);
        engine::EngineSettings s;
        s.contentRoot = content.root();
        s.prefs = store.get();
        s.app = sidestrike::gameInfo();
        engine = std::make_unique<engine::Engine>(s);
        scene_ = &world().loadSceneNow("scenes/menu", engine::LoadMode::Alone, 0);
        engine->step();
    }

    engine::World& world() { return engine->world(); }
    engine::Scene& scene() { return *scene_; }
    void step() { engine->step(); }

    testsupport::TempContent content;
    std::unique_ptr<engine::Prefs> store;
    std::unique_ptr<engine::Engine> engine;

private:
    engine::Scene* scene_ = nullptr;
};

}  // namespace scenetest
