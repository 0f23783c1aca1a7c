#include "items/HatManager.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "items/DefinitionLines.h"
#include "items/ItemSelection.h"
#include "items/UpgradeCost.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

engine::Ref<HatManager> HatManager::instance;

namespace {

const auto registration =
    engine::registerComponent<HatManager>("HatManager")
        .field("viewedHatSprite", &HatManager::viewedHatSprite)
        .operation("changeViewedHat",
                   static_cast<void (HatManager::*)(bool)>(&HatManager::changeViewedHat));

constexpr std::string_view kHatFolder = "Hats/Definitions/";
constexpr std::string_view kSpriteFolder = "Hats/Sprites/";
constexpr const char* kSelectedHatKey = "selectedHat";
constexpr std::string_view kDefaultHat = "Bald";
// A hat's first upgrade costs its tier plus this, to the power 1, hundredfold.
constexpr int kHatTierOffset = 2;

// The three upgradable properties of a hat, by their place in upgradableValues.
enum HatProperty : std::size_t { kBlockLightning, kRecovery, kBonus };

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
        if (std::optional<HatInfo> info = readHat(file, world()))
            addToCatalogue(hatInfos, hatInfoIndexes, std::move(*info));
    }
}

void HatManager::onCreate() {
    if (engine::claimFirstInstance(instance, this)) Initialize();
}

void HatManager::Initialize() {
    hatInfos.clear();
    hatInfoIndexes.clear();
    loadHatsFromFile();
    const std::string stored = world().hasPrefs()
                                   ? world().prefs().getString(kSelectedHatKey, kDefaultHat)
                                   : std::string(kDefaultHat);
    selectedHat = resolveSelection(hatInfos, hatInfoIndexes, stored, kDefaultHat);
    viewedHat = selectedHat;
    updateViewedHat();
}

void HatManager::changeViewedHat(int index) {
    const auto it = hatInfoIndexes.find(index);
    if (it == hatInfoIndexes.end()) return;
    viewedHat = it->second;
    selectedHat = viewedHat;
    updateViewedHat();
}

void HatManager::changeViewedHat(bool next) {
    if (const std::optional<std::int32_t> index =
            cycledIndex(hatInfos, hatInfoIndexes, viewedHat, next))
        changeViewedHat(static_cast<int>(*index));
}

void HatManager::updateViewedHat() {
    engine::SpriteRenderer* renderer = viewedHatSprite.get();
    const auto it = hatInfos.find(viewedHat);
    if (!renderer || it == hatInfos.end()) return;
    // The loader's reference goes; a fallen hat still showing the sprite keeps its own.
    if (renderer->sprite) world().resources().release(*renderer->sprite);
    renderer->sprite = world().resources().load<engine::Sprite>(it->second.spritePath);
}

bool HatManager::isOwned(const std::string& hatName) const {
    return hatInfos.contains(hatName);
}

void HatManager::updateBossHat(engine::SpriteRenderer* hatRenderer) {
    if (!hatRenderer) return;
    const HatInfo* info = selectedInfo();
    hatRenderer->sprite =
        dropped || !info ? nullptr : world().resources().load<engine::Sprite>(info->spritePath);
}

float HatManager::getRecoveryTime() const {
    const HatInfo* info = selectedInfo();
    const std::int32_t level =
        info ? std::clamp(info->upgradableValues[kRecovery], 0, kMaxUpgradeLevel) : 0;
    return 0.75f - static_cast<float>(level) / 12.0f;
}

float HatManager::blockChance() const {
    const HatInfo* info = selectedInfo();
    if (!info) return 0;
    return info->nonUpgradableValues[1] * 20.0f +
           static_cast<float>(info->upgradableValues[kBonus]);
}

float HatManager::bonus() const {
    const HatInfo* info = selectedInfo();
    return info ? static_cast<float>(info->upgradableValues[kBonus]) : 0.0f;
}

float HatManager::blockLightningChance() const {
    const HatInfo* info = selectedInfo();
    if (!info) return 0;
    return static_cast<float>(info->upgradableValues[kBonus]) +
           20.0f * static_cast<float>(info->upgradableValues[kBlockLightning]);
}

std::int64_t HatManager::getUpgradeCost(int index) const {
    const HatInfo* info = selectedInfo();
    const std::int32_t* level = info ? upgradeLevelOf(info->upgradableValues, index) : nullptr;
    if (!level) return kMaxedUpgradeCost;
    return upgradeCost(*level, info->nonUpgradableValues[1], kHatTierOffset);
}

bool HatManager::upgradeHatProperty(int index) {
    const auto it = hatInfos.find(viewedHat);
    if (it == hatInfos.end()) return false;
    return buyUpgrade(world(), it->second.name, it->second.upgradableValues, index,
                      getUpgradeCost(index));
}

const HatInfo* HatManager::selectedInfo() const {
    const auto it = hatInfos.find(selectedHat);
    return it == hatInfos.end() ? nullptr : &it->second;
}
