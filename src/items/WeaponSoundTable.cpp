/*
 * Keeps the weapon clips in a map by resource name, so a random hit or swing comes down to drawing
 * a number, building a clip name from the weapon's type and looking it up. Lookups find nothing
 * until the table is loaded, nor after it is unloaded.
 */
#include "items/WeaponSoundTable.h"

#include <utility>

#include "items/ItemNames.h"
#include "items/WeaponInfo.h"
#include "items/WeaponSounds.h"
#include "platform/audio/SoundClip.h"
#include "platform/resources/Resources.h"
#include "platform/time/Random.h"

void WeaponSoundTable::load(engine::Resources& resources) {
    std::map<std::string, std::shared_ptr<engine::SoundClip>, std::less<>> loaded;
    for (auto& clip : resources.loadAll<engine::SoundClip>(kWeaponSoundFolder)) {
        // Copied out before the clip itself is moved into the map; of two clips with one name, the
        // later stays.
        std::string name = clip->name;
        loaded.insert_or_assign(std::move(name), std::move(clip));
    }
    // Replaced only once the new table is complete, so a load that throws leaves the old one as it
    // was.
    sounds = std::move(loaded);
}

void WeaponSoundTable::unload(engine::Resources& resources) {
    for (const auto& [name, clip] : sounds) {
        // Released while the map still holds the clip, which keeps the reference valid during the
        // call.
        if (clip) resources.release(*clip);
    }
    sounds.clear();
}

std::shared_ptr<engine::SoundClip> WeaponSoundTable::sound(std::string_view clipName) const {
    const auto it = sounds.find(clipName);
    return it == sounds.end() ? nullptr : it->second;
}

std::shared_ptr<engine::SoundClip> WeaponSoundTable::randomClip(engine::Random& random,
                                                                const WeaponInfo* weapon,
                                                                bool swing) const {
    if (!weapon || !weapon->type) return nullptr;
    const int count = swing ? kSwingClipCount : kHitClipCount;
    // The upper bound is excluded, hence the + 1: three hit clips draw 1, 2 or 3.
    const int number = random.range(1, count + 1);
    return sound(swing ? swingClipName(*weapon->type, number) : hitClipName(*weapon->type, number));
}
