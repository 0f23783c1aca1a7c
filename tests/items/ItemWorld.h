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
// preference store.
class ItemWorld {
public:
    explicit ItemWorld(const std::filesystem::path& content, engine::Prefs* prefs = nullptr)
        : world(settings(content, prefs)),
          items(world.createObject("Items")),
          weapons(add<WeaponManager>("WeaponManager")),
          hats(add<HatManager>("HatManager")) {}

    engine::World world;
    engine::GameObject& items;
    WeaponManager& weapons;
    HatManager& hats;

private:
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
