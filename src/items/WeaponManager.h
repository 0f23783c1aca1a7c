#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "items/CategoryInfo.h"
#include "items/Move.h"
#include "items/WeaponCatalogue.h"
#include "items/WeaponDrop.h"
#include "items/WeaponEffects.h"
#include "items/WeaponInfo.h"
#include "items/WeaponMoves.h"
#include "items/WeaponPowers.h"
#include "items/WeaponSoundTable.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Signal.h"
#include "platform/time/Sequence.h"

namespace engine {
class Animator;
class SoundClip;
class SpriteRenderer;
}  // namespace engine

class Carousel;
struct ItemFight;

// The owner of everything about weapons, read from content/ when the menu scene creates the
// manager and kept until the manager goes. Each job is a helper of its own: the catalogue, the
// moves and their animation names, the sounds, the strike effects, the powers and the weapon's
// fall. The manager dresses the fighters with the selected weapon and is the face that the rest
// of the game calls.
class WeaponManager : public engine::Component {
public:
    using WeaponInfo = ::WeaponInfo;
    using CategoryInfo = ::CategoryInfo;
    using Move = ::Move;

    WeaponManager();

    // The first manager registered, while it lives; a second one in the same scene stays inert.
    static engine::Ref<WeaponManager> instance;

    // Reads the catalogue, takes the stored selection and dresses the display fighter. Runs
    // once, when the scene creates the registered manager.
    void Initialize();
    // A content check at start-up: fails when no definition names "Unarmed".
    static void requireUnarmed(engine::World& world);
    // A content check at start-up: fails, naming the file and line, at the first of
    // WeaponCatalogue::categoryFaults, each of which would keep a run from ending.
    static void requireCategories(engine::World& world);
    // Where weapon files are and how their lines read, for readers outside the manager.
    static const ItemKind<WeaponInfo>& itemKind() { return WeaponCatalogue::kind(); }
    // The category record of one file under kCategoryFolder, as loadCategoriesFromFile reads it;
    // none for a file without a name line.
    static std::optional<CategoryInfo> readCategory(const DefinitionFile& file) {
        return WeaponCatalogue::readCategory(file);
    }

    // The catalogue and the strike effects, for readers that look inside them.
    WeaponCatalogue& catalogue() { return catalogue_; }
    const WeaponCatalogue& catalogue() const { return catalogue_; }
    WeaponEffects& effects() { return effects_; }

    // The catalogue's tables: by weapon name, weapon index to name, by category name, and
    // "path:line: ..." for every definition line, of a weapon or a category, that could not be
    // read.
    const std::map<std::string, WeaponInfo, std::less<>>& weaponInfos() const {
        return catalogue_.infos;
    }
    const std::map<std::int32_t, std::string>& weaponInfoIndexes() const {
        return catalogue_.indexes;
    }
    const std::map<std::string, CategoryInfo, std::less<>>& categoryInfos() const {
        return catalogue_.categoryInfos;
    }
    const std::vector<std::string>& definitionProblems() const { return catalogue_.problems; }
    // The weapon the player fights with, and the one the shop shows: always the same.
    const std::string& selectedWeapon() const { return catalogue_.selected; }
    const std::string& viewedWeapon() const { return catalogue_.viewed; }
    // The fighting player's weapon, once a fight has put it on; null before and after.
    engine::SpriteRenderer* realWeaponSprite() const;

    // Every weapon is owned, so the weapon shown is also the one the next fight takes along.
    // `index` is a weapon index; one that names no weapon is ignored. The store is not written
    // here but when a fight puts the weapon on the player.
    void changeViewedWeapon(int index);
    // The next or the previous weapon index, wrapping around at either end.
    void changeViewedWeapon(bool next);
    // Shows the viewed weapon on the display fighter, with its category's idle pose.
    void updateViewedWeapon();
    // Makes the category of the selected weapon (`forGame`) or of the viewed one the category
    // whose moves and idle animation are in use; they are the same weapon, so both agree.
    void activateWeaponCategory(bool forGame);
    bool isOwned(const std::string& weaponName) const;
    // The shop entry's button: fills the weapon upgrade popup from the viewed weapon and opens it.
    void OnWeaponButtonClicked();

    // The moves (WeaponMoves.h).
    std::string getHitAnimationString();
    std::string getGotHitAnimationString();
    std::string getRandomGotHitString();
    // `isDefault` changes nothing.
    std::string getIdleAnimationString(bool isDefault) const;

    // One of the selected weapon's three hit clips or five swing clips at random; null when the
    // weapon has no type or the clip is missing, which plays nothing.
    std::shared_ptr<engine::SoundClip> getHitSound();
    std::shared_ptr<engine::SoundClip> getSwingSound();

    // The souls for the next level of property `index` (0, 1 or 2) of the selected weapon; -1
    // once it is at level 5, and for a property or a weapon that does not exist.
    std::int64_t getUpgradeCost(int index) const;
    // Pays for one level of property `index` and stores it under "<name>_upgrade<index>", and the
    // shop shows it. False, with nothing changed, at level 5 or when the balance does not cover
    // the cost; then the not-enough-souls popup names the price.
    bool upgradeWeaponProperty(int index);
    // The price of the next level of property `index` of the viewed item; kMaxedUpgradeCost
    // at the top level.
    std::int64_t upgradeCost(int index) const { return catalogue_.upgradeCost(index); }

    // The fight, as `fight` says. Dresses the player fighter's weapon renderer with the
    // selected weapon, fits the player's reach box to its reach and stores the selection.
    void updateSelectedWeapon(engine::SpriteRenderer* weaponRenderer, const ItemFight& fight);
    // The weapon's fall (WeaponDrop.h).
    void dropWeapon(const ItemFight& fight);
    void destroyCopiedWeapon();

    // The powers a kill rolls (WeaponPowers.h).
    std::int64_t drainSouls(bool effectKill);
    static std::int64_t tierSouls(float tier) { return WeaponPowers::tierSouls(tier); }
    void checkBerserk();
    void checkSlowTime();
    engine::Sequence timeSlow();
    void endEffects();

    // The strike effects (WeaponEffects.h), for the selected weapon and the latest strike.
    void initializeEffects();
    void playEffect(const ItemFight& fight);
    void hitMoment(const ItemFight& fight);
    void clearEffects();
    int effectFor(const Move& move);
    std::optional<int> playingEffect() const;

    // Lets go of every weapon sound.
    void unloadCategory();

    // Reads every text under "Weapons/Definitions/Weapons", in path order, into weaponInfos and
    // weaponInfoIndexes. A file without a name line gives nothing; a name or an index that comes
    // twice takes the file read last.
    void loadWeaponsFromFile();
    // Reads every text under "Weapons/Definitions/Categories", in path order, into
    // categoryInfos.
    void loadCategoriesFromFile();
    // Replaces the sound table with every clip under "Weapons/Sounds", by resource name. A clip
    // that does not parse throws engine::ContentError, which stops the game at start-up.
    void loadSoundsFromFile();

    // The weapon sound named `clipName` ("blade_01"), or null.
    std::shared_ptr<engine::SoundClip> sound(std::string_view clipName) const;

    // The display fighter on the menu and shop screens, from the scene's layout; either may be
    // missing, and then that part of the dressing is skipped.
    engine::Ref<engine::SpriteRenderer> viewedWeaponSprite;
    engine::Ref<engine::Animator> viewedPlayerAnimator;
    // The shop wheel, from the scene's layout, whose centred entry shows an upgrade at once.
    engine::Ref<Carousel> itemBuyCarousel;
    // From the scene's layout: [0] the thrust effect, [1] the sweep effect, each with a "play"
    // state.
    std::vector<engine::Ref<engine::Animator>> effectTemplates;

protected:
    void onCreate() override;

private:
    // In this order: the moves read the catalogue's categories, the powers its selection.
    WeaponCatalogue catalogue_;
    WeaponMoves moves_{catalogue_};
    WeaponSoundTable sounds_;
    WeaponEffects effects_{effectTemplates};
    WeaponPowers powers_{*this, catalogue_};
    WeaponDrop drop_;
    engine::Subscription weaponClips_;
};
