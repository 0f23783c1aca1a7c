/*
 * Reads the weapon, hat and category definitions into records that remember which line gave each
 * value, then tests the records and writes every broken rule to one shared fault list.
 * checkItemFiles drives it: it fills all three lists first, runs the checks that compare entries
 * with each other, and then goes through weapons and hats one by one, loading their sprites and
 * sounds. A failed check adds its fault and the work goes on, so one run can report many faults. A
 * ContentError thrown by a sprite or sound load is caught and becomes a fault too. The tier checks
 * do their sums in saturating 64-bit arithmetic, so a result at the bound stands for "too much".
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ContentCheckParts.h"
#include "economy/WideNumbers.h"
#include "items/DefinitionLines.h"
#include "items/HatManager.h"
#include "items/ItemCatalogue.h"
#include "items/ItemNames.h"
#include "items/UpgradeCost.h"
#include "items/WeaponManager.h"
#include "items/WeaponSounds.h"
#include "match/Constants.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/World.h"
#include "platform/render/Sprite.h"
#include "platform/resources/ContentError.h"

namespace sidestrike::detail {

std::string Place::text() const {
    return line ? path + ':' + std::to_string(line) : path;
}

int lastLineOf(const DefinitionFile& file, std::span<const std::string_view> keyWords,
               std::string_view keyWord) {
    int found = 0;
    for (const DefinitionLine& line : file.lines()) {
        // The whole key word list is tested, not just keyWord, because a line counts for the one
        // key word that findKeyWord picks, even if its text also contains another.
        const std::optional<std::size_t> key = findKeyWord(line.text, keyWords);
        if (key && keyWords[*key] == keyWord) found = line.number;
    }
    return found;
}

namespace {

std::string inQuotes(std::string_view text) {
    return '"' + std::string(text) + '"';
}

// Makes a float short enough for a message. std::to_string writes six decimals, so 2.5 arrives as
// "2.500000" and leaves as "2.5", while 10 arrives as "10.000000", loses its zeros up to the point
// and then the point itself. The point stops the loop, which keeps the zero of "10". Values under
// half a millionth print as "0".
std::string number(float value) {
    std::string text = std::to_string(value);
    while (text.ends_with('0'))
        text.pop_back();
    if (text.ends_with('.')) text.pop_back();
    return text;
}

// The kill counters are 32 bits wide, so a player may make as many kills as they count; the
// balance must hold that many kills of the best a weapon gives (its base souls doubled by the
// soul drain, times the kill factor) without stopping at its 64-bit bound and losing souls.
constexpr std::int64_t kMostKillSouls =
    std::numeric_limits<std::int64_t>::max() / std::numeric_limits<std::int32_t>::max();

// The doubling is a saturating add and the factor a saturating multiply, so a huge tier ends at
// the 64-bit bound instead of wrapping to a negative number that would pass the comparison. With a
// base of 100 and a factor of 3 the result would be (100 + 100) * 3 = 600. Callers compare it with
// kMostKillSouls, which works out at 4294967298.
std::int64_t bestKillSouls(float tier) {
    const std::int64_t base = WeaponManager::tierSouls(tier);
    return saturatingMultiply(saturatingAdd(base, base), Constants::killSoulsFactor);
}

// The highest whole tier whose kills the balance holds, for the message.
int highestKillTier() {
    int tier = 0;
    // Tests the next tier before stepping to it, so the loop stops on the last tier that fits.
    // Tier 0 itself is not tested and is the lowest answer. The loop ends only because souls grow
    // with the tier; a formula that levelled off below the limit would keep it running.
    while (bestKillSouls(static_cast<float>(tier + 1)) <= kMostKillSouls)
        ++tier;
    return tier;
}

// Every level of all three properties bought at once must cost a price the balance can hold:
// past it the cost is held at the bound and no longer follows the tier.
bool upgradesAffordable(float tier, int tierOffset) {
    std::int64_t total = 0;
    for (std::int32_t level = 0; level < kMaxUpgradeLevel; ++level) {
        const std::int64_t cost = upgradeCost(level, tier, tierOffset);
        // A negative cost would lower the total and could hide an overflow, so it fails the tier
        // at once.
        if (cost < 0) return false;
        // The factor 3 stands for the three properties, which share one price per level: a level
        // that costs 10 adds 30.
        total = saturatingAdd(total, saturatingMultiply(cost, 3));
    }
    // Strictly less, because a saturated sum rests exactly on the maximum and cannot be told from
    // a sum that really equals it.
    return total < std::numeric_limits<std::int64_t>::max();
}

// Reads one kind of item through its catalogue and notes, for each key word, the line that
// supplied the value. A file without a name is reported and skipped, so it does not count towards
// the index range checked later. Problems that the reader collects are added after all files are
// read, and so follow the missing-name faults in the list.
template <class Info>
std::vector<ReadItem<Info>> readItems(engine::World& world, const ItemKind<Info>& kind,
                                      std::string_view noun, Faults& faults) {
    std::vector<ReadItem<Info>> items;
    std::vector<std::string> problems;
    const ItemCatalogue<Info> catalogue(kind);
    readDefinitionFiles(world, kind.definitionFolder, problems, [&](DefinitionFile& file) {
        std::optional<Info> info = catalogue.read(file, world);
        if (!info) {
            faults.add(file.path() + ": no \"Name:\" line, so the file gives no " +
                       std::string(noun));
            return;
        }
        ReadItem<Info> item{std::move(*info), file.path(), {}};
        for (std::string_view keyWord : kind.keyWords) {
            // A key word that no line uses gets no entry, which is how has() and at() tell
            // "absent" from a line number. The map keys are views of the kind's key words, so that
            // text must outlive the returned items.
            if (const int line = lastLineOf(file, kind.keyWords, keyWord))
                item.lines[keyWord] = line;
        }
        items.push_back(std::move(item));
    });
    for (std::string& problem : problems)
        faults.add(std::move(problem));
    return items;
}

// Names used once; indexes exactly 0 to the count less one, each once.
template <class Info>
void checkNamesAndIndexes(const std::vector<ReadItem<Info>>& items, std::string_view noun,
                          std::string_view folder, Faults& faults) {
    // Both maps hold pointers into items, which stay valid because the vector is not changed here.
    // emplace keeps the first entry, so a third item with the same name or index is also reported
    // against the first, not the second.
    std::map<std::string, const ReadItem<Info>*, std::less<>> byName;
    std::map<std::int32_t, const ReadItem<Info>*> byIndex;
    const auto count = static_cast<std::int32_t>(items.size());
    for (const ReadItem<Info>& item : items) {
        const std::string& name = item.info.name;
        if (const auto [first, added] = byName.emplace(name, &item); !added) {
            faults.add(item.at({kNameKeyWord}).text() + ": " + std::string(noun) + " " +
                       inQuotes(name) + " again, first at " +
                       first->second->at({kNameKeyWord}).text() + "; the later file hides it");
        }
        const Place index = item.at({kIndexKeyWord, "Rank:"});
        if (!index.line) {
            faults.add(index.path + ": no \"Index:\" line, so " + inQuotes(name) + " sits at 0");
        }
        const std::int32_t at = item.info.index;
        if (at < 0 || at >= count) {
            faults.add(index.text() + ": index " + std::to_string(at) + " of " + inQuotes(name) +
                       " is outside 0 to " + std::to_string(count - 1) + " (one per " +
                       std::string(noun) + ")");
        }
        // An index outside the range is entered here as well, so two items that share one are
        // still reported as a pair.
        if (const auto [first, added] = byIndex.emplace(at, &item); !added) {
            faults.add(index.text() + ": index " + std::to_string(at) + " of " + inQuotes(name) +
                       " is also " + inQuotes(first->second->info.name) + "'s, at " +
                       first->second->at({kIndexKeyWord, "Rank:"}).text());
        }
    }
    // Finds the gaps, which belong to no single file and are therefore reported against the
    // folder. With three items at 0, 1 and 1 the count is 3: the third item is reported as a
    // duplicate, and this loop reports that 2 is missing.
    for (std::int32_t at = 0; at < count; ++at) {
        if (!byIndex.contains(at)) {
            faults.add(std::string(folder) + ": no " + std::string(noun) + " has index " +
                       std::to_string(at) + "; the shop wheel asks for every index from 0 to " +
                       std::to_string(count - 1));
        }
    }
}

template <class Info>
void checkSprite(engine::World& world, const ReadItem<Info>& item, Faults& faults) {
    try {
        // Two failures are kept apart: a null result means there is no such sprite, while a
        // ContentError carries its own message about content that could not be read.
        if (world.resources().load<engine::Sprite>(item.info.spritePath)) return;
        faults.add(item.at({kNameKeyWord}).text() + ": no sprite " +
                   inQuotes(item.info.spritePath) + " for " + inQuotes(item.info.name));
    } catch (const engine::ContentError& e) {
        faults.add(e.what());
    }
}

template <class Info>
void checkTier(const ReadItem<Info>& item, int tierOffset, Faults& faults) {
    const float tier = item.info.nonUpgradableValues[1];
    const std::string at =
        item.at({kU2KeyWord}).text() + ": tier " + number(tier) + " of " + inQuotes(item.info.name);
    // The finite test is needed beside the comparison because NaN < 0 is false and would let NaN
    // through. It also keeps such values out of the price sums in the other branch.
    if (!std::isfinite(tier) || tier < 0) {
        faults.add(at + " is below 0; tiers start at 0");
    } else if (!upgradesAffordable(tier, tierOffset)) {
        faults.add(at + " makes its upgrades cost more souls than a balance holds");
    }
}

void checkWeapon(engine::World& world, const ReadItem<WeaponInfo>& item, Faults& faults) {
    const WeaponInfo& weapon = item.info;
    const std::string name = inQuotes(weapon.name);
    // NaN compares false with 0, so it needs the finite test to be caught.
    if (!std::isfinite(weapon.range) || weapon.range <= 0) {
        faults.add(item.at({kU1KeyWord}).text() + ": reach " + number(weapon.range) + " of " +
                   name + " reaches nothing; it must be above 0");
    }
    const float tier = weapon.nonUpgradableValues[1];
    // Tiers that are negative or not finite are left to checkTier, so that one bad value does not
    // give two faults.
    if (std::isfinite(tier) && tier >= 0 && bestKillSouls(tier) > kMostKillSouls) {
        faults.add(item.at({kU2KeyWord}).text() + ": tier " + number(tier) + " of " + name +
                   " gives kills so rich that the souls balance overflows; the highest tier it " +
                   "holds is " + std::to_string(highestKillTier()));
    }
    if (!weapon.type) {
        faults.add(item.path + ": no \"Type:\" line for " + name + ", so it has no sounds");
        // The clip names below are built from the type, and dereferencing it without a value would
        // be undefined, so nothing after this point may run without one.
        return;
    }
    std::vector<std::string> clips;
    for (int i = 1; i <= kHitClipCount; ++i)
        clips.push_back(hitClipName(*weapon.type, i));
    for (int i = 1; i <= kSwingClipCount; ++i)
        clips.push_back(swingClipName(*weapon.type, i));
    for (const std::string& clip : clips) {
        const std::string path = std::string(kWeaponSoundFolder) + '/' + clip;
        try {
            if (!world.resources().load<engine::SoundClip>(path)) {
                faults.add(item.at({"Type:"}).text() + ": no sound " + inQuotes(path) +
                           " for the type " + inQuotes(*weapon.type) + " of " + name);
            }
        } catch (const engine::ContentError& e) {
            // This text comes from the loader and not from the weapon, so if two weapons of one
            // type meet the same message, Faults keeps it once. The missing-sound fault above
            // names the weapon and so appears for each.
            faults.add(e.what());
        }
    }
}

std::vector<ReadCategory> readCategories(engine::World& world, Faults& faults) {
    std::vector<ReadCategory> categories;
    std::vector<std::string> unread;  // category lines hold no numbers
    readDefinitionFiles(world, kCategoryFolder, unread, [&](DefinitionFile& file) {
        std::optional<CategoryInfo> info = WeaponManager::readCategory(file);
        if (!info) {
            faults.add(file.path() + ": no \"Name:\" line, so the file gives no category");
            return;
        }
        ReadCategory category{std::move(*info), {file.path(), 0}, {}, {}, 0};
        // Only to say where a value stands; the record above is what the game reads.
        for (const DefinitionLine& line : file.lines()) {
            const std::string_view text = line.text;
            if (text.find("Idle:") != std::string_view::npos) {
                // A later "Idle:" line overwrites this number, whereas the name keeps its first
                // line.
                category.idleLine = line.number;
            } else if (text.find("GotHit:") != std::string_view::npos) {
                // "GotHit:" must be tested before "Hit:", because it contains it: in the other
                // order "GotHit: Stagger" would be filed as a strike.
                category.gotHitLines.emplace_back(definitionValue(text, "GotHit:"), line.number);
            } else if (text.find("Hit:") != std::string_view::npos) {
                category.hitLines.emplace_back(definitionValue(text, "Hit:"), line.number);
            } else if (text.find(kNameKeyWord) != std::string_view::npos && !category.name.line) {
                category.name.line = line.number;
            }
        }
        categories.push_back(std::move(category));
    });
    return categories;
}

void checkCategories(const std::vector<ReadCategory>& categories, Faults& faults) {
    std::map<std::string, const ReadCategory*, std::less<>> byName;
    for (const ReadCategory& category : categories) {
        const std::string name = inQuotes(category.info.name);
        // The first category with a name stays in the map, and each later one is reported against
        // it.
        if (const auto [first, added] = byName.emplace(category.info.name, &category); !added) {
            faults.add(category.name.text() + ": category " + name + " again, first at " +
                       first->second->name.text() + "; the later file hides it");
        }
        // A category without any move is one of WeaponCatalogue::categoryFaults, which stop the
        // game at start-up; one move plays, but always the same.
        if (category.info.moves.size() == 1) {
            faults.add(category.name.path + ": category " + name +
                       " has 1 move; the move choice needs at least 2 (a \"Hit:\" line and its "
                       "\"GotHit:\" line each)");
        }
        // A "Hit:" line is matched to a move by its state name, so a strike that no move carries
        // was never completed by its reaction.
        for (const auto& entry : category.hitLines) {
            const auto& [hit, line] = entry;
            // The lambda names the pair, not its bindings: clang 14 cannot capture those.
            if (std::none_of(category.info.moves.begin(), category.info.moves.end(),
                             [&](const Move& m) { return m.hitName == entry.first; })) {
                faults.add(Place{category.name.path, line}.text() + ": \"Hit: " + hit +
                           "\" has no \"GotHit:\" line after it, so the move is left out");
            }
        }
        std::set<std::string> strikes;
        for (const Move& move : category.info.moves) {
            // Each move needs a strike name not yet used in this category. If the moves are A with
            // B and A with C, the second insert of A fails and the fault names C, the reaction
            // without its own strike. An empty strike name is a fault even the first time.
            if (!strikes.insert(move.hitName).second || move.hitName.empty()) {
                int line = 0;
                // Takes the last line with this reaction; if none matches, line stays 0 and the
                // fault shows only the path.
                for (const auto& [gotHit, number] : category.gotHitLines)
                    if (gotHit == move.gotHitName) line = number;
                faults.add(Place{category.name.path, line}.text() + ": \"GotHit: " +
                           move.gotHitName + "\" follows no \"Hit:\" line of its own");
            }
        }
        // Both an idle that was not given and one given without a state name are faults.
        if (!category.info.idle || category.info.idle->empty()) {
            faults.add(category.name.path + ": category " + name +
                       " has no idle: its last line must be \"Idle: <state>\"");
        }
    }
}

}  // namespace

// Reads first and checks afterwards, since the permitted index range depends on how many items
// there are. The order of the calls is also the order of the faults.
ItemFiles checkItemFiles(engine::World& world, Faults& faults) {
    ItemFiles files;
    const ItemKind<WeaponInfo>& weaponKind = WeaponManager::itemKind();
    const ItemKind<HatInfo>& hatKind = HatManager::itemKind();
    files.weapons = readItems(world, weaponKind, "weapon", faults);
    files.hats = readItems(world, hatKind, "hat", faults);
    files.categories = readCategories(world, faults);
    checkNamesAndIndexes(files.weapons, "weapon", weaponKind.definitionFolder, faults);
    checkNamesAndIndexes(files.hats, "hat", hatKind.definitionFolder, faults);
    checkCategories(files.categories, faults);
    // What the game itself refuses at start-up: a weapon's missing category, a category without
    // a move.
    for (std::string& fault : WeaponCatalogue::categoryFaults(world))
        faults.add(std::move(fault));
    for (const ReadItem<WeaponInfo>& weapon : files.weapons) {
        checkWeapon(world, weapon, faults);
        checkTier(weapon, weaponKind.tierOffset, faults);
        checkSprite(world, weapon, faults);
        for (const ReadItem<HatInfo>& hat : files.hats) {
            // checkNamesAndIndexes sees one kind at a time, so a name shared between a weapon and
            // a hat can only be caught by comparing the two lists here.
            if (hat.info.name == weapon.info.name) {
                faults.add(weapon.at({kNameKeyWord}).text() + ": " + inQuotes(weapon.info.name) +
                           " is also a hat, at " + hat.at({kNameKeyWord}).text() +
                           "; the two would share their upgrade levels");
            }
        }
    }
    for (const ReadItem<HatInfo>& hat : files.hats) {
        checkTier(hat, hatKind.tierOffset, faults);
        checkSprite(world, hat, faults);
    }
    try {
        // If loadAll throws, the assignment does not happen: sounds stays 0, the error joins the
        // faults, and the lists already read are still returned.
        files.sounds = static_cast<int>(
            world.resources().loadAll<engine::SoundClip>(kWeaponSoundFolder).size());
    } catch (const engine::ContentError& e) {
        faults.add(e.what());
    }
    return files;
}

}  // namespace sidestrike::detail
