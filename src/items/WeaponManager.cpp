#include "items/WeaponManager.h"

#include <optional>
#include <utility>

#include "interface/AudioManager.h"
#include "interface/UIPlayerChaser.h"
#include "items/Carousel.h"
#include "items/ItemNames.h"
#include "items/UpgradeSale.h"
#include "items/WeaponSounds.h"
#include "platform/animation/Animator.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "saves/StoredKeys.h"

engine::Ref<WeaponManager> WeaponManager::instance;

namespace {

// Long weapons reach past the display fighter's side: it stands further right to show them.
float displayOffset(const WeaponInfo& info) {
    if (info.category == kSpearCategory || info.name == "Moonfury" || info.name == "Naginata")
        return 5;
    if (info.name == "Thunderstorm") return 3;
    return 0;
}

}  // namespace
std::optional<Move> WeaponManager::lastHitAnimation;

namespace {

const auto registration =
    engine::registerComponent<WeaponManager>("WeaponManager")
        .field("viewedWeaponSprite", &WeaponManager::viewedWeaponSprite)
        .field("viewedPlayerAnimator", &WeaponManager::viewedPlayerAnimator)
        .field("itemBuyCarousel", &WeaponManager::itemBuyCarousel)
        .field("effectTemplates", &WeaponManager::effectTemplates)
        .operation("OnWeaponButtonClicked", &WeaponManager::OnWeaponButtonClicked)
        .operation("changeViewedWeapon",
                   static_cast<void (WeaponManager::*)(bool)>(&WeaponManager::changeViewedWeapon))
        .operation("unloadCategory", &WeaponManager::unloadCategory);

// A tenth of the idle clip: quick enough to read as a change of weapon, slow enough not to jump.
constexpr float kIdleFade = 0.1f;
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

std::optional<CategoryInfo> readCategoryFile(const DefinitionFile& file) {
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

}  // namespace

WeaponManager::WeaponManager() : catalogue_(kWeapons) {}

const ItemKind<WeaponInfo>& WeaponManager::itemKind() {
    return kWeapons;
}

std::optional<CategoryInfo> WeaponManager::readCategory(const DefinitionFile& file) {
    return readCategoryFile(file);
}

void WeaponManager::loadWeaponsFromFile() {
    catalogue_.load(world());
}

void WeaponManager::loadCategoriesFromFile() {
    readDefinitionFiles(world(), kCategoryFolder, definitionProblems, [&](DefinitionFile& file) {
        std::optional<CategoryInfo> info = readCategoryFile(file);
        if (!info) return;
        std::string name = info->name;
        categoryInfos.insert_or_assign(std::move(name), std::move(*info));
    });
}

void WeaponManager::loadSoundsFromFile() {
    engine::Resources& resources = world().resources();
    std::map<std::string, std::shared_ptr<engine::SoundClip>, std::less<>> loaded;
    for (auto& clip : resources.loadAll<engine::SoundClip>(kWeaponSoundFolder)) {
        std::string name = clip->name;
        loaded.insert_or_assign(std::move(name), std::move(clip));
    }
    sounds = std::move(loaded);
}

std::shared_ptr<engine::SoundClip> WeaponManager::sound(std::string_view clipName) const {
    const auto it = sounds.find(clipName);
    return it == sounds.end() ? nullptr : it->second;
}

void WeaponManager::onCreate() {
    if (!engine::claimFirstInstance(instance, this)) return;
    // The audio manager plays the selected weapon's clips, which only this catalogue knows.
    weaponClips_ = AudioManager::weaponClipAsked.connect(
        [this](bool swing, std::shared_ptr<engine::SoundClip>& clip) {
            clip = swing ? getSwingSound() : getHitSound();
        });
    Initialize();
}

void WeaponManager::Initialize() {
    catalogue_.clear();
    categoryInfos.clear();
    loadWeaponsFromFile();
    loadCategoriesFromFile();
    catalogue_.takeStoredSelection(world());
    activateWeaponCategory(true);
    updateViewedWeapon();
    loadSoundsFromFile();
}

void WeaponManager::changeViewedWeapon(int index) {
    if (!catalogue_.view(index)) return;
    activateWeaponCategory(false);
    updateViewedWeapon();
}

void WeaponManager::changeViewedWeapon(bool next) {
    if (const std::optional<std::int32_t> index = catalogue_.cycled(next))
        changeViewedWeapon(static_cast<int>(*index));
}

void WeaponManager::updateViewedWeapon() {
    const WeaponInfo* info = catalogue_.viewedInfo();
    if (!info) return;
    if (engine::SpriteRenderer* renderer = viewedWeaponSprite.get()) {
        showItemSprite(world(), *renderer, info->spritePath);
        renderer->sortingOrder = info->category == kSpearCategory ? 1 : 0;
    }
    if (UIPlayerChaser* chaser = UIPlayerChaser::instance.get())
        chaser->offset = displayOffset(*info);
    if (engine::Animator* animator = viewedPlayerAnimator.get()) {
        if (const CategoryInfo* category = loadedCategoryInfo(); category && category->idle)
            animator->crossFade(*category->idle, kIdleFade);
    }
}

void WeaponManager::activateWeaponCategory(bool forGame) {
    const WeaponInfo* info = forGame ? catalogue_.selectedInfo() : catalogue_.viewedInfo();
    loadedCategory = info && info->category ? *info->category : "";
}

bool WeaponManager::isOwned(const std::string& weaponName) const {
    return catalogue_.isOwned(weaponName);
}

std::string WeaponManager::getHitAnimationString() {
    const auto found = categoryInfos.find(loadedCategory);
    if (found == categoryInfos.end() || found->second.moves.empty())
        return getIdleAnimationString(false);
    std::vector<Move>& moves = found->second.moves;
    if (moves.size() > 1) {
        // Position 0 holds the move of the blow before, so drawing from the rest and swapping
        // the pick to the front never repeats a move.
        const int picked = world().random().range(1, static_cast<int>(moves.size()));
        std::swap(moves[static_cast<std::size_t>(picked)], moves[0]);
    }
    lastHitAnimation = moves[0];
    return moves[0].hitName;
}

std::string WeaponManager::getGotHitAnimationString() {
    if (!lastHitAnimation) return getRandomGotHitString();
    return lastHitAnimation->gotHitName;
}

std::string WeaponManager::getRandomGotHitString() {
    const CategoryInfo* category = loadedCategoryInfo();
    if (!category || category->moves.empty()) return getIdleAnimationString(false);
    const int picked = world().random().range(0, static_cast<int>(category->moves.size()));
    return category->moves[static_cast<std::size_t>(picked)].gotHitName;
}

std::string WeaponManager::getIdleAnimationString(bool isDefault) const {
    (void)isDefault;
    const CategoryInfo* category = loadedCategoryInfo();
    return category && category->idle ? *category->idle : std::string();
}

std::shared_ptr<engine::SoundClip> WeaponManager::getHitSound() {
    return randomClip(false);
}

std::shared_ptr<engine::SoundClip> WeaponManager::getSwingSound() {
    return randomClip(true);
}

std::shared_ptr<engine::SoundClip> WeaponManager::randomClip(bool swing) {
    const WeaponInfo* info = catalogue_.selectedInfo();
    if (!info || !info->type) return nullptr;
    const int count = swing ? kSwingClipCount : kHitClipCount;
    const int number = world().random().range(1, count + 1);
    return sound(swing ? swingClipName(*info->type, number) : hitClipName(*info->type, number));
}

std::int64_t WeaponManager::getUpgradeCost(int index) const {
    return catalogue_.upgradeCost(index);
}

bool WeaponManager::upgradeWeaponProperty(int index) {
    return sellUpgrade(catalogue_, world(), index, itemBuyCarousel.get(),
                       UpgradeItemPopup::weaponInstance.get());
}

void WeaponManager::OnWeaponButtonClicked() {
    openUpgradePopup(catalogue_, UpgradeItemPopup::weaponInstance.get());
}

void WeaponManager::unloadCategory() {
    for (const auto& [name, clip] : sounds) {
        if (clip) world().resources().release(*clip);
    }
    sounds.clear();
}

const CategoryInfo* WeaponManager::loadedCategoryInfo() const {
    const auto it = categoryInfos.find(loadedCategory);
    return it == categoryInfos.end() ? nullptr : &it->second;
}

void WeaponManager::requireUnarmed(engine::World& world) {
    ItemCatalogue<WeaponInfo>(kWeapons).requireDefaultItem(world, "weapon");
}
