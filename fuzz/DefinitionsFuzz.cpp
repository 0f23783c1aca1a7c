// Feeds arbitrary bytes to the weapon, category and hat readers at once, each reading them as
// the one file of its folder, the way the game reads its definition files at start.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "FuzzContent.h"
#include "items/HatManager.h"
#include "items/WeaponManager.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/log/Warn.h"

namespace {

constexpr std::string_view kWeapons = "Weapons/Definitions/Weapons";
constexpr std::string_view kCategories = "Weapons/Definitions/Categories";
constexpr std::string_view kHats = "Hats/Definitions";

template <class T>
T& add(engine::GameObject& object, const char* typeName) {
    const engine::ComponentType* type = engine::ComponentRegistry::instance().byName(typeName);
    if (!type || !type->create) __builtin_trap();
    return dynamic_cast<T&>(object.addComponent(type->create()));
}

}  // namespace

// One engine for the whole run, as making one is far slower than reading a file: each input
// starts from empty records and a loader that has forgotten the files.
struct Readers {
    fuzzsupport::FuzzContent content{false, {kWeapons, kCategories, kHats}};
    engine::Engine engine{settings(content)};
    engine::GameObject& items = inactiveObject(engine.world());
    WeaponManager& weapons = add<WeaponManager>(items, "WeaponManager");
    HatManager& hats = add<HatManager>(items, "HatManager");

    static engine::EngineSettings settings(const fuzzsupport::FuzzContent& content) {
        engine::EngineSettings s;
        s.contentRoot = content.root();
        return s;
    }
    // The readers alone, without the managers' start.
    static engine::GameObject& inactiveObject(engine::World& world) {
        engine::GameObject& object = world.createObject("Items");
        object.setActive(false);
        return object;
    }
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Readers readers;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string_view folder : {kWeapons, kCategories, kHats}) {
        const std::string path = std::string(folder) + "/Fuzz";
        readers.content.write(path + ".txt", text);
        readers.engine.world().resources().release(path);
    }
    WeaponManager& weapons = readers.weapons;
    HatManager& hats = readers.hats;
    weapons.catalogue().clear();
    weapons.catalogue().categoryInfos.clear();
    weapons.catalogue().problems.clear();
    hats.catalogue().clear();
    hats.catalogue().problems.clear();

    const engine::WarningCapture quiet;
    weapons.loadWeaponsFromFile();
    weapons.loadCategoriesFromFile();
    hats.loadHatsFromFile();
    // What the shop asks of a record, for every one read.
    for (const auto& [name, info] : weapons.weaponInfos())
        if (name != info.name) __builtin_trap();
    for (const auto& [index, name] : weapons.weaponInfoIndexes())
        if (!weapons.weaponInfos().contains(name)) __builtin_trap();
    for (const auto& [name, info] : hats.hatInfos())
        if (name != info.name) __builtin_trap();
    return 0;
}
