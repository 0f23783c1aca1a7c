#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Random;
class Resources;
class SoundClip;
}  // namespace engine

struct WeaponInfo;

// The weapon sounds by clip name, named as WeaponSounds.h says. The clips are shared with the
// resource loader and held until the table is unloaded or replaced.
class WeaponSoundTable {
public:
    // Replaces the table with every clip under "Weapons/Sounds", by resource name. A clip that
    // does not parse throws engine::ContentError, which stops the game at start-up.
    void load(engine::Resources& resources);
    // Lets go of every clip through the resource loader and empties the table.
    void unload(engine::Resources& resources);

    // The clip named `clipName` ("blade_01"), or null.
    std::shared_ptr<engine::SoundClip> sound(std::string_view clipName) const;
    // One of `weapon`'s three hit clips, or five swing clips (`swing`), at random; null when
    // there is no weapon, it has no type or the clip is missing, which plays nothing.
    std::shared_ptr<engine::SoundClip> randomClip(engine::Random& random, const WeaponInfo* weapon,
                                                  bool swing) const;

private:
    std::map<std::string, std::shared_ptr<engine::SoundClip>, std::less<>> sounds;
};
