#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "items/HatCatalogue.h"
#include "items/HatInfo.h"
#include "items/ItemCatalogue.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class PolygonCollider2D;
class SpriteRenderer;
}  // namespace engine

class Carousel;
struct ItemFight;

// The owner of everything about hats, read from content/ when the menu scene creates the manager
// and kept until the manager goes. The catalogue is a helper of its own; the manager dresses the
// fighters with the selected hat, sells its upgrades, carries out its powers in a fight and is the
// face that the rest of the game calls.
class HatManager : public engine::Component {
public:
    using HatInfo = ::HatInfo;

    HatManager();

    // The first manager registered, while it lives; a second one in the same scene stays inert.
    static engine::Ref<HatManager> instance;

    // Reads the catalogue, takes the stored selection and puts the hat on the display fighter.
    // Runs once, when the scene creates the registered manager.
    void Initialize();
    // A content check at start-up: fails when no definition names "Bald".
    static void requireBald(engine::World& world);
    // Where hat files are and how their lines read, for readers outside the manager.
    static const ItemKind<HatInfo>& itemKind() { return HatCatalogue::kind(); }

    // The catalogue, for readers that look inside it.
    HatCatalogue& catalogue() { return catalogue_; }
    const HatCatalogue& catalogue() const { return catalogue_; }

    // The catalogue's tables: by hat name, hat index to name, and "path:line: ..." for every
    // definition line that could not be read.
    const std::map<std::string, HatInfo, std::less<>>& hatInfos() const { return catalogue_.infos; }
    const std::map<std::int32_t, std::string>& hatInfoIndexes() const { return catalogue_.indexes; }
    const std::vector<std::string>& definitionProblems() const { return catalogue_.problems; }
    // The hat the player wears ("Bald" is none), and the one the shop shows: always the same.
    const std::string& selectedHat() const { return catalogue_.selected; }
    const std::string& viewedHat() const { return catalogue_.viewed; }
    // The fighting player's hat, once a fight has put it on; null before and after.
    engine::SpriteRenderer* realHatSprite() const;
    // True once the hat has come off in the current game, by a block or the player's death.
    bool dropped() const { return dropped_; }

    // Reads every text under "Hats/Definitions/", in path order, into hatInfos and
    // hatInfoIndexes. A file without a name line gives nothing; a name or an index that comes
    // twice takes the file read last.
    void loadHatsFromFile();

    // Every hat is owned, so the hat shown is also the one the next fight wears. `index` is a
    // hat index; one that names no hat is ignored. The store is written only when a fight puts
    // the hat on the player.
    void changeViewedHat(int index);
    // The next or the previous hat index, wrapping around at either end.
    void changeViewedHat(bool next);
    // Shows the viewed hat on the display fighter.
    void updateViewedHat();
    bool isOwned(const std::string& hatName) const;
    // The shop entry's button: fills the hat upgrade popup from the viewed hat and opens it.
    void OnHatButtonClicked();
    // Shows the worn hat on `hatRenderer`, or nothing once the hat has come off in this game.
    void updateBossHat(engine::SpriteRenderer* hatRenderer);

    // Seconds a missed strike leaves the player recovering: 0.75 at recovery level 0, a twelfth
    // of a second less per level, a third of a second at level 5. A stored level outside 0 to 5
    // counts as the nearer end, so an edited store cannot make the recovery negative.
    float getRecoveryTime() const;
    // In percentage points, as PowerTable.h gives them: the chance that the worn hat blocks a
    // fatal blow (tier × 20 + bonus), and that a block also sends lightning through every enemy
    // (bonus + 20 × lightning level).
    float blockChance() const;
    float blockLightningChance() const;

    // The worn hat's bonus to every power's chance, in percentage points.
    float bonus() const;

    // The fight (HatFight.cpp), which `fight` answers for. Puts the worn hat on the player
    // fighter and stores the selection.
    void updateSelectedHat(engine::SpriteRenderer* hatRenderer, const ItemFight& fight);
    // Whether the worn hat blocks the fatal blow now reaching the player: at most once a game.
    // A block with lightning kills every enemy of both sides.
    bool blockProc(const ItemFight& fight);
    // The hat flies off the player (not "Bald"); from now on it blocks nothing in this game.
    void dropHat(const ItemFight& fight);
    // A new game: the hat is on again, and may block once more.
    void newGame();

    // The souls for the next level of property `index` (0, 1 or 2) of the worn hat; -1 once it
    // is at level 5, and for a property or a hat that does not exist.
    std::int64_t getUpgradeCost(int index) const;
    // Pays for one level of property `index` and stores it under "<name>_upgrade<index>", and the
    // shop shows it. False, with nothing changed, at level 5 or when the balance does not cover
    // the cost; then the not-enough-souls popup names the price.
    bool upgradeHatProperty(int index);
    // The price of the next level of property `index` of the viewed item; kMaxedUpgradeCost
    // at the top level.
    std::int64_t upgradeCost(int index) const { return catalogue_.upgradeCost(index); }

    // The layout's references: the display fighter's hat on the menu and shop screens (without
    // it the dressing is skipped), and the shop wheel, whose centred entry shows an upgrade at
    // once.
    engine::Ref<engine::SpriteRenderer> viewedHatSprite;
    engine::Ref<Carousel> itemBuyCarousel;

protected:
    void onCreate() override;

private:
    HatCatalogue catalogue_;
    // The fighting player's hat and its fitted collider (off until the hat falls); both belong
    // to the fight scene and may go with it.
    engine::Ref<engine::SpriteRenderer> realHatSprite_;
    engine::Ref<engine::PolygonCollider2D> polygon_;
    bool dropped_ = false;
};
