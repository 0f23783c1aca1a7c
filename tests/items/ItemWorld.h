#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "items/HatManager.h"
#include "items/WeaponManager.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

namespace itemstest {

// A world over a content folder, with the two item managers on one object, made by their
// registered names as a scene file would make them. `prefs` may be null: a world without a
// preference store. The object starts inactive, so the managers exist but have not been created
// yet: a test can call the readers on their own, or set the layout's fields and then start().
class ItemWorld {
public:
    explicit ItemWorld(const std::filesystem::path& content, engine::Prefs* prefs = nullptr)
        : world(settings(content, prefs)),
          items(inactiveObject(world)),
          weapons(add<WeaponManager>("WeaponManager")),
          hats(add<HatManager>("HatManager")) {}

    // What the scene does when it creates the managers: they register and initialise.
    void start() { items.setActive(true); }

    engine::World world;
    engine::GameObject& items;
    WeaponManager& weapons;
    HatManager& hats;

private:
    static engine::GameObject& inactiveObject(engine::World& w) {
        engine::GameObject& object = w.createObject("Items");
        object.setActive(false);
        return object;
    }

    static engine::WorldSettings settings(const std::filesystem::path& content,
                                          engine::Prefs* prefs) {
        engine::WorldSettings s;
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
