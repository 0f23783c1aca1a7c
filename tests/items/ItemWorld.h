#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "items/HatManager.h"
#include "items/WeaponManager.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"

namespace itemstest {

// A world over a content folder, with the two item managers on one object, made by their
// registered names as a scene file would make them. `prefs` may be null: a world without a
// preference store. The object starts inactive, so the managers exist but have not been created
// yet: a test can call the readers on their own, or set the layout's fields and then start().
class ItemWorld {
public:
    explicit ItemWorld(const std::filesystem::path& content, engine::Prefs* prefs = nullptr)
        : engine(std::make_unique<engine::Engine>(settings(content, prefs))),
          world(engine->world()),
          items(inactiveObject(world)),
          weapons(add<WeaponManager>("WeaponManager")),
          hats(add<HatManager>("HatManager")) {}

    // What the scene does when it creates the managers: they register and initialise.
    void start() { items.setActive(true); }

    std::unique_ptr<engine::Engine> engine;
    engine::World& world;
    engine::GameObject& items;
    WeaponManager& weapons;
    HatManager& hats;

private:
    static engine::GameObject& inactiveObject(engine::World& w) {
        engine::GameObject& object = w.createObject("Items");
        object.setActive(false);
        return object;
    }

    static engine::EngineSettings settings(const std::filesystem::path& content,
                                           engine::Prefs* prefs) {
        engine::EngineSettings s;
        s.contentRoot = content;
        s.prefs = prefs;
        return s;
    }

    template <class T>
    T& add(const std::string& typeName) {
        const engine::ComponentType* type = engine::ComponentRegistry::instance().byName(typeName);
        if (!type || !type->create) throw std::logic_error(typeName + " is not registered");
        return dynamic_cast<T&>(items.addComponent(type->create()));
    }
};

}  // namespace itemstest
