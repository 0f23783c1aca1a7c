#include "items/WeaponCatalogue.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "items/ItemNames.h"
#include "platform/core/World.h"
#include "platform/resources/ContentError.h"
#include "saves/StoredKeys.h"

namespace {

// A weapon's first upgrade costs its tier plus this, to the power 1, hundredfold.
constexpr int kWeaponTierOffset = 1;

// In the order a line is tested: the first that occurs in a line takes it.
constexpr std::string_view kCategoryKeyWord = "Category:";
constexpr std::string_view kTypeKeyWord = "Type:";
constexpr std::string_view kWeaponKeyWords[] = {kNameKeyWord, kCategoryKeyWord, kPriceKeyWord,
                                                kU1KeyWord,   kU2KeyWord,       kIndexKeyWord,
                                                kTypeKeyWord};

void readWeaponKey(WeaponInfo& info, std::string_view keyWord, std::string value,
                   DefinitionFile& /*file*/, const DefinitionLine& /*line*/) {
    if (keyWord == kCategoryKeyWord) {
        info.category = std::move(value);
    } else if (keyWord == kTypeKeyWord) {
        info.type = std::move(value);
    }
}

void completeWeapon(WeaponInfo& info) {
    info.range = info.nonUpgradableValues[0];
}

constexpr ItemKind<WeaponInfo> kWeapons{
    .definitionFolder = "Weapons/Definitions/Weapons",
    .spriteFolder = "Weapons/Sprites/",
    .keyWords = kWeaponKeyWords,
    .readOwnKey = readWeaponKey,
    .complete = completeWeapon,
    .selectionKey = storedkeys::kSelectedWeapon,
    .defaultItem = kUnarmed,
    .tierOffset = kWeaponTierOffset,
};

}  // namespace

WeaponCatalogue::WeaponCatalogue() : ItemCatalogue<WeaponInfo>(kWeapons) {}

const ItemKind<WeaponInfo>& WeaponCatalogue::kind() {
    return kWeapons;
}

std::optional<CategoryInfo> WeaponCatalogue::readCategory(const DefinitionFile& file) {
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
                if (text.find(kNameKeyWord) != std::string_view::npos) {
                    info.name = definitionValue(text, kNameKeyWord);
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

std::vector<std::string> WeaponCatalogue::categoryFaults(engine::World& world) {
    std::vector<std::string> faults;
    std::vector<std::string> unread;  // numbers are not read here, so nothing lands in it
    std::set<std::string, std::less<>> categories;
    readDefinitionFiles(world, kCategoryFolder, unread, [&](DefinitionFile& file) {
        std::optional<CategoryInfo> info = readCategory(file);
        if (!info) return;
        if (info->moves.empty()) {
            faults.push_back(file.path() + ": category \"" + info->name +
                             "\" has no move, so its weapons have nothing to strike with (a "
                             "\"Hit:\" line and its \"GotHit:\" line each)");
        }
        categories.insert(std::move(info->name));
    });
    readDefinitionFiles(world, kWeapons.definitionFolder, unread, [&](DefinitionFile& file) {
        // As ItemCatalogue::read takes them: the last line of each key word counts.
        std::optional<std::string> name, category;
        int categoryLine = 0;
        for (const DefinitionLine& line : file.lines()) {
            const std::optional<std::size_t> key = findKeyWord(line.text, kWeaponKeyWords);
            if (!key) continue;
            if (kWeaponKeyWords[*key] == kNameKeyWord) {
                name = definitionValue(line.text, kNameKeyWord);
            } else if (kWeaponKeyWords[*key] == kCategoryKeyWord) {
                category = definitionValue(line.text, kCategoryKeyWord);
                categoryLine = line.number;
            }
        }
        if (!name) return;
        if (!category) {
            faults.push_back(file.path() + ": no \"Category:\" line for \"" + *name + '"');
        } else if (!categories.contains(*category)) {
            faults.push_back(file.path() + ':' + std::to_string(categoryLine) + ": no category \"" +
                             *category + "\" (a file under " + std::string(kCategoryFolder) +
                             " with that name line)");
        }
    });
    return faults;
}

void WeaponCatalogue::loadCategories(engine::World& world) {
    readDefinitionFiles(world, kCategoryFolder, problems, [&](DefinitionFile& file) {
        std::optional<CategoryInfo> info = readCategory(file);
        if (!info) return;
        std::string name = info->name;
        categoryInfos.insert_or_assign(std::move(name), std::move(*info));
    });
}

CategoryInfo* WeaponCatalogue::category(std::string_view name) {
    const auto it = categoryInfos.find(name);
    return it == categoryInfos.end() ? nullptr : &it->second;
}

const CategoryInfo* WeaponCatalogue::category(std::string_view name) const {
    const auto it = categoryInfos.find(name);
    return it == categoryInfos.end() ? nullptr : &it->second;
}
