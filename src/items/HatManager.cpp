#include "items/HatManager.h"

#include <optional>
#include <string_view>
#include <utility>

#include "items/DefinitionLines.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace {

const auto registration = engine::registerComponent<HatManager>("HatManager");

constexpr std::string_view kHatFolder = "Hats/Definitions/";
constexpr std::string_view kSpriteFolder = "Hats/Sprites/";

// In the order a line is tested. "Rank:" and "Index:" both set the index, so the later of the two
// lines wins.
enum HatKey : std::size_t { kName, kPrice, kU1, kU2, kRank, kIndex };
constexpr std::string_view kHatKeyWords[] = {"Name:", "Price:", "U1:", "U2:", "Rank:", "Index:"};

std::optional<HatInfo> readHat(DefinitionFile& file, const engine::World& world) {
    HatInfo info;
    bool named = false;
    for (const DefinitionLine& line : file.lines()) {
        const std::optional<std::size_t> key = findKeyWord(line.text, kHatKeyWords);
        if (!key) continue;
        const std::string_view keyWord = kHatKeyWords[*key];
        std::string value = definitionValue(line.text, keyWord);
        switch (*key) {
            case kName:
                info.spritePath = std::string(kSpriteFolder) + value;
                info.name = std::move(value);
                named = true;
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
            case kRank:
            case kIndex:
                file.readNumber(info.index, value, line, keyWord);
                break;
        }
    }
    if (!named) return std::nullopt;
    info.upgradableValues = storedUpgradeLevels(world, info.name);
    info.level = upgradeLevelSum(info.upgradableValues);
    return info;
}

}  // namespace

void HatManager::loadHatsFromFile() {
    for (const auto& asset : world().resources().loadAll<engine::TextAsset>(kHatFolder)) {
        DefinitionFile file(asset->text, asset->path, definitionProblems);
        std::optional<HatInfo> info = readHat(file, world());
        if (!info) continue;
        hatInfoIndexes[info->index] = info->name;
        std::string name = info->name;
        hatInfos.insert_or_assign(std::move(name), std::move(*info));
    }
}
