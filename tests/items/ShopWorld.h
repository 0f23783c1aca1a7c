#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "ItemWorld.h"
#include "economy/EconomyManager.h"
#include "platform/prefs/Prefs.h"
#include "support/TempContent.h"

namespace itemstest {

// A small picture, enough for a sprite to load.
inline constexpr const char* kTinySvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
    "<rect width=\"4\" height=\"4\" fill=\"red\"/></svg>";

// Content and a preference store that outlive the worlds made over them, so that a fresh
// manager can read back what an earlier one stored.
class ShopWorld {
public:
    ShopWorld() : prefs(engine::Prefs::inMemory()) {}

    testsupport::TempContent content;
    std::unique_ptr<engine::Prefs> prefs;
    std::optional<ItemWorld> items;

    void weapon(const std::string& name, const std::string& lines) {
        content.write("Weapons/Definitions/Weapons/" + name + ".txt",
                      "Name: " + name + "\n" + lines);
        content.write("Weapons/Sprites/" + name + ".svg", kTinySvg);
    }
    void hat(const std::string& name, const std::string& lines) {
        content.write("Hats/Definitions/" + name + ".txt", "Name: " + name + "\n" + lines);
        content.write("Hats/Sprites/" + name + ".svg", kTinySvg);
    }

    // A new world with the economy holding `souls`; the item managers are not created yet.
    ItemWorld& make(std::int64_t souls = 0) {
        items.reset();
        prefs->setString("souls", std::to_string(souls));
        items.emplace(content.root(), prefs.get());
        engine::GameObject& bank = items->world.createObject("Economy");
        const engine::ComponentType* type =
            engine::ComponentRegistry::instance().byName("EconomyManager");
        if (!type || !type->create) throw std::logic_error("EconomyManager is not registered");
        bank.addComponent(type->create());
        return *items;
    }
    // As make(), then the scene creates the item managers.
    ItemWorld& open(std::int64_t souls = 0) {
        make(souls);
        items->start();
        return *items;
    }

    std::int64_t souls() const { return EconomyManager::instance->souls; }
    std::string stored(const std::string& key) const { return prefs->getString(key, "<none>"); }
};

}  // namespace itemstest
