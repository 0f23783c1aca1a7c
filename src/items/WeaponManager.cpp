/*
 * Runs the player's weapons: loads them at creation, shows the viewed one in the shop, arms the
 * fighter with the selected one and passes fight events on to the parts that handle drops, powers,
 * moves, sounds and effects. Viewed and selected weapon are separate, but both use the one active
 * category in moves_, so whichever was activated last supplies the moves. updateSelectedWeapon
 * therefore has to run before a fight: it switches back to the selected weapon and hands its
 * renderer to drop_, from where dropWeapon and playEffect take it.
 */
#include "items/WeaponManager.h"

#include <optional>
#include <utility>

#include "interface/AudioManager.h"
#include "interface/UIPlayerChaser.h"
#include "items/Carousel.h"
#include "items/ItemFight.h"
#include "items/ItemNames.h"
#include "items/UpgradeSale.h"
#include "platform/animation/Animator.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/ContentError.h"
#include "saves/StoredKeys.h"

engine::Ref<WeaponManager> WeaponManager::instance;

namespace {

// Long weapons reach past the display fighter's side: it stands further right to show them.
float displayOffset(const WeaponInfo& info) {
    // The first test that fits decides, so a spear named "Thunderstorm" would get 5, not 3.
    if (info.category == kSpearCategory || info.name == "Moonfury" || info.name == "Naginata")
        return 5;
    if (info.name == "Thunderstorm") return 3;
    return 0;
}

// A namespace-scope object, so its initializer does the registering without a call from elsewhere.
// changeViewedWeapon is overloaded, and the cast picks the version that takes a bool.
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

}  // namespace

WeaponManager::WeaponManager() = default;

void WeaponManager::loadWeaponsFromFile() {
    catalogue_.load(world());
}

void WeaponManager::loadCategoriesFromFile() {
    catalogue_.loadCategories(world());
}

void WeaponManager::loadSoundsFromFile() {
    sounds_.load(world().resources());
}

std::shared_ptr<engine::SoundClip> WeaponManager::sound(std::string_view clipName) const {
    return sounds_.sound(clipName);
}

void WeaponManager::onCreate() {
    // A manager that does not get the claim stops here: it neither answers for clips nor loads
    // anything.
    if (!engine::claimFirstInstance(instance, this)) return;
    // The audio manager plays the selected weapon's clips, which only this catalogue knows.
    weaponClips_ = AudioManager::weaponClipAsked.connect(
        [this](bool swing, std::shared_ptr<engine::SoundClip>& clip) {
            // The answer goes back through the reference. The clip is chosen anew at each request,
            // so it follows a change of selection.
            clip = swing ? getSwingSound() : getHitSound();
        });
    Initialize();
}

// The order matters. Old records go first, so that a repeated call starts from empty maps. Weapons
// have to be read before the stored selection is taken, and categories before one is activated.
// updateViewedWeapon comes after the activation because it plays the idle animation of the active
// category.
void WeaponManager::Initialize() {
    catalogue_.clear();
    catalogue_.categoryInfos.clear();
    loadWeaponsFromFile();
    loadCategoriesFromFile();
    catalogue_.takeStoredSelection(world());
    activateWeaponCategory(true);
    updateViewedWeapon();
    loadSoundsFromFile();
}

// An index the catalogue refuses changes nothing. Otherwise the category is activated before the
// display is updated, or the display fighter would take up the idle of the weapon viewed before.
void WeaponManager::changeViewedWeapon(int index) {
    if (!catalogue_.view(index)) return;
    activateWeaponCategory(false);
    updateViewedWeapon();
}

void WeaponManager::changeViewedWeapon(bool next) {
    // The cast names the int overload outright, so the call cannot come back to this one. Without
    // a next index the view stays as it is.
    if (const std::optional<std::int32_t> index = catalogue_.cycled(next))
        changeViewedWeapon(static_cast<int>(*index));
}

// Sprite, chaser and animator are each optional: a missing one is skipped and the others are still
// updated.
void WeaponManager::updateViewedWeapon() {
    const WeaponInfo* info = catalogue_.viewedInfo();
    if (!info) return;
    if (engine::SpriteRenderer* renderer = viewedWeaponSprite.get()) {
        showItemSprite(world(), *renderer, info->spritePath);
        // Spears are put one sorting step above other weapons; the 0 matters as much as the 1,
        // since the same renderer shows one weapon after another.
        renderer->sortingOrder = info->category == kSpearCategory ? 1 : 0;
    }
    if (UIPlayerChaser* chaser = UIPlayerChaser::instance.get())
        chaser->offset = displayOffset(*info);
    if (engine::Animator* animator = viewedPlayerAnimator.get()) {
        // A weapon without a loaded category, or a category without an idle line, leaves the
        // animator in its current state.
        if (const CategoryInfo* category = moves_.loadedCategoryInfo(); category && category->idle)
            animator->crossFade(*category->idle, kIdleFade);
    }
}

// True activates the selected weapon's category for the fight, false the viewed one's for the
// shop. Each call affects every later move and idle request, whoever makes it.
void WeaponManager::activateWeaponCategory(bool forGame) {
    moves_.activateCategory(forGame ? catalogue_.selectedInfo() : catalogue_.viewedInfo());
}

bool WeaponManager::isOwned(const std::string& weaponName) const {
    return catalogue_.isOwned(weaponName);
}

std::string WeaponManager::getHitAnimationString() {
    return moves_.getHitAnimationString(world().random());
}

std::string WeaponManager::getGotHitAnimationString() {
    return moves_.getGotHitAnimationString(world().random());
}

std::string WeaponManager::getRandomGotHitString() {
    return moves_.getRandomGotHitString(world().random());
}

std::string WeaponManager::getIdleAnimationString(bool isDefault) const {
    (void)isDefault;
    return moves_.getIdleAnimationString();
}

// The last argument chooses between hit clips (false) and swing clips (true). Both go by the
// selected weapon, even while the shop shows another.
std::shared_ptr<engine::SoundClip> WeaponManager::getHitSound() {
    return sounds_.randomClip(world().random(), catalogue_.selectedInfo(), false);
}

std::shared_ptr<engine::SoundClip> WeaponManager::getSwingSound() {
    return sounds_.randomClip(world().random(), catalogue_.selectedInfo(), true);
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

void WeaponManager::updateSelectedWeapon(engine::SpriteRenderer* weaponRenderer,
                                         const ItemFight& fight) {
    // Browsing the shop may have left another weapon's category active.
    activateWeaponCategory(true);
    const WeaponInfo* info = catalogue_.selectedInfo();
    if (weaponRenderer && info) {
        showItemSprite(world(), *weaponRenderer, info->spritePath);
        weaponRenderer->sortingOrder = info->category == kSpearCategory ? 1 : 0;
    }
    if (engine::BoxCollider2D* reach = fight.reachBox; reach && info) {
        // Half the range as offset with the full range as width keeps the box's near edge at its
        // origin: range 3 gives offset 1.5 and width 3, so it spans 0 to 3. The height and
        // vertical offset are kept.
        reach->offset = {info->range * 0.5f, reach->offset.y};
        reach->size = {info->range, reach->size.y};
    }
    catalogue_.storeSelection(world());
    // Comes after the new sprite is shown, since holdWeapon fits the falling collider to this
    // renderer.
    drop_.holdWeapon(weaponRenderer, fight);
}

engine::SpriteRenderer* WeaponManager::realWeaponSprite() const {
    return drop_.realWeaponSprite.get();
}

// The name is the selection at the moment of the fall, while the sprite is the one held since the
// last updateSelectedWeapon.
void WeaponManager::dropWeapon(const ItemFight& fight) {
    drop_.dropWeapon(fight, catalogue_.selected);
}

void WeaponManager::destroyCopiedWeapon() {
    drop_.destroyCopiedWeapon();
}

std::int64_t WeaponManager::drainSouls(bool effectKill) {
    return powers_.drainSouls(effectKill);
}

void WeaponManager::checkBerserk() {
    powers_.checkBerserk();
}

void WeaponManager::checkSlowTime() {
    powers_.checkSlowTime();
}

engine::Sequence WeaponManager::timeSlow() {
    return powers_.timeSlow();
}

void WeaponManager::endEffects() {
    powers_.endEffects();
}

void WeaponManager::initializeEffects() {
    effects_.initializeEffects(world());
}

void WeaponManager::playEffect(const ItemFight& fight) {
    // Without a last move nothing is played, and effects already in sight are left alone.
    if (const std::optional<Move>& move = WeaponMoves::lastHitAnimation())
        effects_.playEffect(fight, *move, catalogue_.selectedInfo(), drop_.realWeaponSprite.get());
}

void WeaponManager::hitMoment(const ItemFight& fight) {
    effects_.hitMoment(fight);
}

void WeaponManager::clearEffects() {
    effects_.clearEffects();
}

int WeaponManager::effectFor(const Move& move) {
    return effects_.effectFor(move, catalogue_.selectedInfo());
}

std::optional<int> WeaponManager::playingEffect() const {
    return effects_.playingEffect();
}

// Releases the sounds; the category records and the active moves are not touched here.
void WeaponManager::unloadCategory() {
    sounds_.unload(world().resources());
}

// Uses a temporary catalogue, so the check needs no manager instance and leaves a running one's
// records alone.
void WeaponManager::requireUnarmed(engine::World& world) {
    WeaponCatalogue().requireDefaultItem(world, "weapon");
}

void WeaponManager::requireCategories(engine::World& world) {
    const std::vector<std::string> faults = WeaponCatalogue::categoryFaults(world);
    // Only the first fault is reported. categoryFaults lists categories without a move before
    // weapons with a bad category, so further faults show up once the earlier ones are gone.
    if (!faults.empty()) throw engine::ContentError(faults.front());
}
