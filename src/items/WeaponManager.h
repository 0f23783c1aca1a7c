#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "items/CategoryInfo.h"
#include "items/Move.h"
#include "items/WeaponInfo.h"
#include "platform/core/Component.h"

namespace engine {
class SoundClip;
}

// The owner of the weapon catalogue: the weapons, their categories and their sounds, read from
// content/ when the menu scene creates the manager and kept until the manager goes.
class WeaponManager : public engine::Component {
public:
    using WeaponInfo = ::WeaponInfo;
    using CategoryInfo = ::CategoryInfo;
    using Move = ::Move;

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

    std::map<std::string, WeaponInfo, std::less<>> weaponInfos;      // by weapon name
    std::map<std::int32_t, std::string> weaponInfoIndexes;           // weapon index to name
    std::map<std::string, CategoryInfo, std::less<>> categoryInfos;  // by category name
    // "path:line: ..." for every definition line that could not be read.
    std::vector<std::string> definitionProblems;

private:
    std::map<std::string, std::shared_ptr<engine::SoundClip>, std::less<>> sounds;
};
