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
#include "items/ItemCatalogue.h"
#include "items/Move.h"
#include "items/WeaponInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Signal.h"
#include "platform/time/Sequence.h"

namespace engine {
class Animator;
class GameObject;
class PolygonCollider2D;
class SoundClip;
class SpriteRenderer;
}  // namespace engine

class Carousel;
class ItemFight;

// The owner of the weapon catalogue: the weapons, their categories and their sounds, read from
// content/ when the menu scene creates the manager and kept until the manager goes.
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
    // Where weapon files are and how their lines read, for readers outside the manager.
    static const ItemKind<WeaponInfo>& itemKind();
    // The category record of one file under kCategoryFolder, as loadCategoriesFromFile reads it;
    // none for a file without a name line.
    static std::optional<CategoryInfo> readCategory(const DefinitionFile& file);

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

    // The strike animation of a new blow: never the move of the blow before, as long as the
    // category has two moves or more. One move is always that move; none gives the idle.
    std::string getHitAnimationString();
    // The struck fighter's animation matching the latest strike, or a random one before the
    // first strike.
    std::string getGotHitAnimationString();
    // The struck animation of any move of the category, without touching the strike order.
    std::string getRandomGotHitString();
    // The loaded category's idle animation, "" if it has none. `isDefault` changes nothing.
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
    // The fight (WeaponFight.cpp), which `fight` answers for. Dresses the player fighter's weapon
    // renderer with the selected weapon, fits the player's reach box to its reach and stores the
    // selection.
    void updateSelectedWeapon(engine::SpriteRenderer* weaponRenderer, ItemFight& fight);
    // The killed player's weapon flies off; nothing for "Unarmed", and nothing the second time.
    void dropWeapon(ItemFight& fight);
    void destroyCopiedWeapon();
    // The base souls of a kill: 2 to the power of the weapon's tier, doubled when the soul drain
    // fires (its chance: hat bonus + 5 x drain level, in percentage points). An odd authored tier
    // (63 and up) is held at the largest 64-bit figure rather than wrap.
    std::int64_t drainSouls(bool effectKill);
    // 2 to the power of `tier`, cut to a whole number and held within 64 bits: the base souls of
    // a kill by a weapon of that tier.
    static std::int64_t tierSouls(float tier);
    // Whether a chance of `percent` percentage points fires on this draw.
    bool chance(float percent);

    // The strike effects (WeaponEffects.cpp). New effect objects for a new game, copied from
    // `effectTemplates`; the old game's ones go.
    void initializeEffects();
    // On every frame of a dash: the effect of the latest strike's move, placed again at the
    // blade (thrust) or in front of the player (sweep) and held at the start of its play.
    void playEffect(ItemFight& fight);
    // The impact: the sweep turns with the swing.
    void hitMoment(ItemFight& fight);
    // A miss: both effects out of sight.
    void clearEffects();
    // 0 (thrust) or 1 (sweep) for `move` of the selected weapon's category, worked out once per
    // move and category.
    int effectFor(const Move& move);
    // The effect in sight and still playing, if any: 0 thrust, 1 sweep.
    std::optional<int> playingEffect() const;

    // The powers a kill by a blow rolls (WeaponPowers.cpp). Berserk: lightning kills every
    // enemy on the side the player faces, and the dash that follows cannot miss.
    void checkBerserk(ItemFight& fight);
    // Slowed time: the game runs at 0.6 for 2 seconds of game time; a second slowing starts the
    // two seconds anew.
    void checkSlowTime();
    engine::Sequence timeSlow();
    // Stops slowed time where it stands, the time scale included.
    void endEffects();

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

private:
    // The records, their indexes, the selection and the definition problems, kept as for
    // hats. The fields below are its own under the names the rest of the game knows them by,
    // so it comes before them.
    ItemCatalogue<WeaponInfo> catalogue_;

public:
    std::map<std::string, WeaponInfo, std::less<>>& weaponInfos = catalogue_.infos;  // by name
    std::map<std::int32_t, std::string>& weaponInfoIndexes = catalogue_.indexes;  // index to name
    std::map<std::string, CategoryInfo, std::less<>> categoryInfos;  // by category name
    // "path:line: ..." for every definition line, of a weapon or a category, that could not be
    // read.
    std::vector<std::string>& definitionProblems = catalogue_.problems;

    std::string& selectedWeapon = catalogue_.selected;  // the weapon the player fights with
    std::string& viewedWeapon = catalogue_.viewed;  // the weapon the shop shows; always selected

    // The display fighter on the menu and shop screens, from the scene's layout; either may be
    // missing, and then that part of the dressing is skipped.
    engine::Ref<engine::SpriteRenderer> viewedWeaponSprite;
    engine::Ref<engine::Animator> viewedPlayerAnimator;
    // The shop wheel, from the scene's layout, whose centred entry shows an upgrade at once.
    engine::Ref<Carousel> itemBuyCarousel;
    // The fighting player's weapon, its fitted collider (off until the weapon falls) and the
    // falling copy, if any.
    engine::Ref<engine::SpriteRenderer> realWeaponSprite;
    engine::Ref<engine::PolygonCollider2D> polygon;
    engine::Ref<engine::GameObject> copiedWeapon;
    // From the scene's layout: [0] the thrust effect, [1] the sweep effect, each with a "play"
    // state.
    std::vector<engine::Ref<engine::Animator>> effectTemplates;
    // "<hitName>_<category>" to the effect it plays.
    std::map<std::string, int, std::less<>> effectMap;

protected:
    void onCreate() override;

private:
    const CategoryInfo* loadedCategoryInfo() const;
    std::shared_ptr<engine::SoundClip> randomClip(bool swing);

    std::map<std::string, std::shared_ptr<engine::SoundClip>, std::less<>> sounds;
    engine::Subscription weaponClips_;
    std::string loadedCategory;  // "" while the selected weapon has no category
    // The effect objects of the current game, in the order of effectTemplates.
    std::vector<engine::Ref<engine::Animator>> effectList;
    float powerChance(std::size_t property) const;
    // One for the whole run of the program, empty until its first strike: a fresh menu scene
    // makes a new manager but does not forget the move struck last.
    static std::optional<Move> lastHitAnimation;
};
