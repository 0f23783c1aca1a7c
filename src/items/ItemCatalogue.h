#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "items/DefinitionLines.h"
#include "items/ItemSelection.h"
#include "items/UpgradeCost.h"
#include "items/UpgradeLevels.h"
#include "platform/core/World.h"
#include "platform/resources/ContentError.h"

namespace engine {
class World;
}

// The key words that weapon and hat files share. Each kind tests them in an order of its own.
inline constexpr std::string_view kNameKeyWord = "Name:";
inline constexpr std::string_view kPriceKeyWord = "Price:";
inline constexpr std::string_view kU1KeyWord = "U1:";
inline constexpr std::string_view kU2KeyWord = "U2:";
inline constexpr std::string_view kIndexKeyWord = "Index:";

// What one kind of item (weapons, hats) brings to its catalogue: where its files are, its names,
// and the rules in which the kinds differ. Lives as long as the program.
template <class Info>
struct ItemKind {
    std::string_view definitionFolder;  // every text under it is one item
    std::string_view spriteFolder;      // an item's sprite is this followed by its name
    // In the order a line is tested: the first that occurs anywhere in a line takes it.
    std::span<const std::string_view> keyWords;
    // Sets `info` from a line taken by a key word of `keyWords` that is not a shared one.
    void (*readOwnKey)(Info& info, std::string_view keyWord, std::string value,
                       DefinitionFile& file, const DefinitionLine& line);
    // Works out the fields that follow from others once every line is read, if there are any.
    void (*complete)(Info& info) = nullptr;
    std::string_view selectionKey;  // the preference key of the selected item
    std::string_view defaultItem;   // selected when the stored name is none of the catalogue's
    int tierOffset;                 // see upgradeCost
};

// One kind's catalogue: the records read from its definition files, the index that orders them
// in the shop wheel and in cycling, the item the shop shows and the player takes along, and the
// upgrades bought for souls. Info is WeaponInfo or HatInfo: a record with a name, an index, a
// price, the tier in nonUpgradableValues[1], upgradableValues and a spritePath. The records live
// as long as the catalogue.
template <class Info>
class ItemCatalogue {
public:
    explicit ItemCatalogue(const ItemKind<Info>& kind) : kind_(&kind) {}

    std::map<std::string, Info, std::less<>> infos;  // by name
    std::map<std::int32_t, std::string> indexes;     // index to name
    // "path:line: ..." for every definition line that could not be read.
    std::vector<std::string> problems;
    std::string selected;  // the item the player takes along
    std::string viewed;    // the item the shop shows; always `selected`

    void clear() {
        infos.clear();
        indexes.clear();
    }

    // Reads every definition file of the kind, in path order. A file without a name line gives
    // nothing; a name or an index that comes twice keeps the record read last.
    void load(engine::World& world) {
        readDefinitionFiles(world, kind_->definitionFolder, problems, [&](DefinitionFile& file) {
            if (std::optional<Info> info = read(file, world)) add(std::move(*info));
        });
    }

    // Fails, naming the folder, when no definition file names the kind's default item: a player
    // whose item is gone falls back on it, and a game without it has nothing to fight with.
    // `noun` names the kind in the message ("weapon").
    void requireDefaultItem(engine::World& world, std::string_view noun) const {
        std::vector<std::string> unread;  // numbers are not read here, so nothing lands in it
        bool found = false;
        readDefinitionFiles(world, kind_->definitionFolder, unread, [&](DefinitionFile& file) {
            std::optional<std::string> name;
            for (const DefinitionLine& line : file.lines()) {
                const std::optional<std::size_t> key = findKeyWord(line.text, kind_->keyWords);
                if (key && kind_->keyWords[*key] == kNameKeyWord)
                    name = definitionValue(line.text, kNameKeyWord);
            }
            found = found || name == kind_->defaultItem;
        });
        if (found) return;
        const std::string item(kind_->defaultItem);
        std::string folder = (world.resources().root() / kind_->definitionFolder).string();
        if (folder.ends_with('/')) folder.pop_back();
        throw engine::ContentError(folder + ": no " + std::string(noun) + " \"" + item +
                                   "\" (a file with the line \"Name: " + item +
                                   "\"): every player falls back on it");
    }

    // Selects and shows the stored item if the catalogue has it, else the kind's default item,
    // else the item of the lowest index (0 in good content). An empty catalogue keeps the stored
    // name, which then names nothing, and every operation that reads the selection has to live
    // with that. The store is not written here: a player whose item was taken out of the game
    // gets it back if a later version brings it back.
    void takeStoredSelection(const engine::World& world) {
        const std::string stored = storedSelection(world, kind_->selectionKey, kind_->defaultItem);
        if (infos.contains(stored)) {
            selected = stored;
        } else if (infos.contains(kind_->defaultItem)) {
            selected = std::string(kind_->defaultItem);
        } else if (!indexes.empty()) {
            selected = indexes.begin()->second;
        } else {
            selected = stored;
        }
        viewed = selected;
    }

    // Every item is owned, so the item shown is also the one the player takes along. False, with
    // nothing changed, for an index that names no item.
    bool view(int index) {
        const auto it = indexes.find(index);
        if (it == indexes.end()) return false;
        viewed = it->second;
        selected = viewed;
        return true;
    }

    // The index after the viewed item's (`next`) or before it, wrapping around; see cycledIndex.
    std::optional<std::int32_t> cycled(bool next) const {
        const auto it = infos.find(viewed);
        return cycledIndex(
            indexes, it != infos.end() ? std::optional(it->second.index) : std::nullopt, next);
    }

    const Info* selectedInfo() const { return find(selected); }
    const Info* viewedInfo() const { return find(viewed); }
    bool isOwned(std::string_view name) const { return infos.contains(name); }

    // Keeps the selection under the kind's preference key.
    void storeSelection(engine::World& world) const {
        ::storeSelection(world, kind_->selectionKey, selected);
    }

    // The souls for the next level of property `property` (0, 1 or 2) of the selected item;
    // kMaxedUpgradeCost at the top level, and for a property or an item that does not exist.
    std::int64_t upgradeCost(int property) const {
        const Info* info = selectedInfo();
        const std::int32_t* level =
            info ? upgradeLevelOf(info->upgradableValues, property) : nullptr;
        if (!level) return kMaxedUpgradeCost;
        return ::upgradeCost(*level, info->nonUpgradableValues[1], kind_->tierOffset);
    }

    // Pays for one level of `property` of the viewed item and stores it; see buyUpgrade.
    bool buyUpgrade(engine::World& world, int property) {
        const auto it = infos.find(viewed);
        if (it == infos.end()) return false;
        return ::buyUpgrade(world, it->second.name, it->second.upgradableValues, property,
                            upgradeCost(property));
    }

    // The record of one definition file as `load` reads it, with the stored upgrade levels; none
    // for a file without a name line. Adds nothing to the catalogue.
    std::optional<Info> read(DefinitionFile& file, const engine::World& world) const {
        Info info;
        bool named = false;
        for (const DefinitionLine& line : file.lines()) {
            const std::optional<std::size_t> key = findKeyWord(line.text, kind_->keyWords);
            if (!key) continue;
            const std::string_view keyWord = kind_->keyWords[*key];
            std::string value = definitionValue(line.text, keyWord);
            if (keyWord == kNameKeyWord) {
                info.spritePath = std::string(kind_->spriteFolder) + value;
                info.name = std::move(value);
                named = true;
            } else if (keyWord == kPriceKeyWord) {
                file.readNumber(info.price, value, line, keyWord);
            } else if (keyWord == kU1KeyWord) {
                file.readNumber(info.nonUpgradableValues[0], value, line, keyWord);
            } else if (keyWord == kU2KeyWord) {
                file.readNumber(info.nonUpgradableValues[1], value, line, keyWord);
            } else if (keyWord == kIndexKeyWord) {
                file.readNumber(info.index, value, line, keyWord);
            } else {
                kind_->readOwnKey(info, keyWord, std::move(value), file, line);
            }
        }
        if (!named) return std::nullopt;
        info.upgradableValues = storedUpgradeLevels(world, info.name);
        info.level = upgradeLevelSum(info.upgradableValues);
        if (kind_->complete) kind_->complete(info);
        return info;
    }

private:
    const Info* find(std::string_view name) const {
        const auto it = infos.find(name);
        return it == infos.end() ? nullptr : &it->second;
    }

    void add(Info info) {
        indexes[info.index] = info.name;
        std::string name = info.name;
        infos.insert_or_assign(std::move(name), std::move(info));
    }

    const ItemKind<Info>* kind_;
};
