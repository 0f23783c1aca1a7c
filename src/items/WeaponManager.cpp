#include "items/WeaponManager.h"

#include <optional>
#include <utility>

#include "items/DefinitionLines.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace {

const auto registration = engine::registerComponent<WeaponManager>("WeaponManager");

constexpr std::string_view kWeaponFolder = "Weapons/Definitions/Weapons";
constexpr std::string_view kCategoryFolder = "Weapons/Definitions/Categories";
constexpr std::string_view kSoundFolder = "Weapons/Sounds";
constexpr std::string_view kSpriteFolder = "Weapons/Sprites/";

// In the order a line is tested: the first that occurs in a line takes it.
enum WeaponKey : std::size_t { kName, kCategory, kPrice, kU1, kU2, kIndex, kType };
constexpr std::string_view kWeaponKeyWords[] = {
    "Name:", "Category:", "Price:", "U1:", "U2:", "Index:", "Type:"};

std::optional<WeaponInfo> readWeapon(DefinitionFile& file, const engine::World& world) {
    WeaponInfo info;
    bool named = false;
    for (const DefinitionLine& line : file.lines()) {
        const std::optional<std::size_t> key = findKeyWord(line.text, kWeaponKeyWords);
        if (!key) continue;
        const std::string_view keyWord = kWeaponKeyWords[*key];
        std::string value = definitionValue(line.text, keyWord);
        switch (*key) {
            case kName:
                info.spritePath = std::string(kSpriteFolder) + value;
                info.name = std::move(value);
                named = true;
                break;
            case kCategory:
                info.category = std::move(value);
                break;
            case kPrice:
                file.readNumber(info.price, value, line, keyWord);
                break;
            case kU1:
                file.readNumber(info.nonUpgradableValues[0], value, line, keyWord);
                break;
            case kU2:
                file.readNumber(info.nonUpgradableValues[1], value, line, keyWord);
                break;
            case kIndex:
                file.readNumber(info.index, value, line, keyWord);
                break;
            case kType:
                info.type = std::move(value);
                break;
        }
    }
    if (!named) return std::nullopt;
    info.upgradableValues = storedUpgradeLevels(world, info.name);
    info.range = info.nonUpgradableValues[0];
    info.level = upgradeLevelSum(info.upgradableValues);
    return info;
}

std::optional<CategoryInfo> readCategory(const DefinitionFile& file) {
    enum class Looking { ForName, ForList, ForMoves, PastIdle };
    CategoryInfo info;
    bool named = false;
    Looking state = Looking::ForName;
    // Every move line belongs to the current move; one exists from the start with no names, so
    // a "GotHit:" line before any "Hit:" line still adds a move.
    Move current;
    for (const DefinitionLine& line : file.lines()) {
        const std::string_view text = line.text;
        switch (state) {
            case Looking::ForName:
                if (text.find("Name:") != std::string_view::npos) {
                    info.name = definitionValue(text, "Name:");
                    named = true;
                    state = Looking::ForList;
                }
                break;
            case Looking::ForList:
                if (text.find("Animations:") != std::string_view::npos) state = Looking::ForMoves;
                break;
            case Looking::ForMoves:
                // "GotHit:" is tested before "Hit:", which every "GotHit:" line also contains.
                if (text.find("Idle:") != std::string_view::npos) {
                    info.idle = definitionValue(text, "Idle:");
                    state = Looking::PastIdle;
                } else if (text.find("GotHit:") != std::string_view::npos) {
                    current.gotHitName = definitionValue(text, "GotHit:");
                    // A copy, so a second "GotHit:" after one "Hit:" adds a second move rather
                    // than renaming the first; the content check allows neither.
                    info.moves.push_back(current);
                } else if (text.find("Hit:") != std::string_view::npos) {
                    current = Move{definitionValue(text, "Hit:"), {}};
                }
                break;
            case Looking::PastIdle:
                // The idle line is meant to be the last one: anything after it replaces it.
                info.idle = definitionValue(text, "Idle:");
                break;
        }
    }
    if (!named) return std::nullopt;
    return info;
}

}  // namespace

void WeaponManager::loadWeaponsFromFile() {
    for (const auto& asset : world().resources().loadAll<engine::TextAsset>(kWeaponFolder)) {
        DefinitionFile file(asset->text, asset->path, definitionProblems);
        std::optional<WeaponInfo> info = readWeapon(file, world());
        if (!info) continue;
        weaponInfoIndexes[info->index] = info->name;
        std::string name = info->name;
        weaponInfos.insert_or_assign(std::move(name), std::move(*info));
    }
}

void WeaponManager::loadCategoriesFromFile() {
    for (const auto& asset : world().resources().loadAll<engine::TextAsset>(kCategoryFolder)) {
        const DefinitionFile file(asset->text, asset->path, definitionProblems);
        std::optional<CategoryInfo> info = readCategory(file);
        if (!info) continue;
        std::string name = info->name;
        categoryInfos.insert_or_assign(std::move(name), std::move(*info));
    }
}

void WeaponManager::loadSoundsFromFile() {
    engine::Resources& resources = world().resources();
    engine::SoundClip::registerKind(resources);
    std::map<std::string, std::shared_ptr<engine::SoundClip>, std::less<>> loaded;
    for (auto& clip : resources.loadAll<engine::SoundClip>(kSoundFolder)) {
        std::string name = clip->name;
        loaded.insert_or_assign(std::move(name), std::move(clip));
    }
    sounds = std::move(loaded);
}

std::shared_ptr<engine::SoundClip> WeaponManager::sound(std::string_view clipName) const {
    const auto it = sounds.find(clipName);
    return it == sounds.end() ? nullptr : it->second;
}
