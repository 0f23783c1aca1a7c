/*
 * Holds the selection rules that need no item record: stepping through the sorted indexes, reading
 * and writing the chosen name in the preferences, and swapping a displayed sprite.
 */
#include "items/ItemSelection.h"

#include <iterator>

#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/Resources.h"

// With indexes 0, 1 and 3, next goes from 1 to 3 and from 3 to 0; previous goes from 0 to 3.
std::optional<std::int32_t> cycledIndex(const std::map<std::int32_t, std::string>& indexes,
                                        std::optional<std::int32_t> current, bool next) {
    if (indexes.empty()) return std::nullopt;
    const auto here = current ? indexes.find(*current) : indexes.end();
    if (next) {
        if (here == indexes.end()) return indexes.begin()->first;
        const auto after = std::next(here);
        return after == indexes.end() ? indexes.begin()->first : after->first;
    }
    // The first entry has to wrap here, since std::prev must not be applied to begin().
    if (here == indexes.end() || here == indexes.begin()) return indexes.rbegin()->first;
    return std::prev(here)->first;
}

std::string storedSelection(const engine::World& world, std::string_view key,
                            std::string_view fallback) {
    return world.hasPrefs() ? world.prefs().getString(key, fallback) : std::string(fallback);
}

void storeSelection(engine::World& world, std::string_view key, std::string_view name) {
    if (world.hasPrefs()) world.prefs().setString(key, name);
}

void showItemSprite(engine::World& world, engine::SpriteRenderer& renderer,
                    const std::string& spritePath) {
    // The old sprite is released before the assignment below overwrites the pointer to it.
    if (renderer.sprite) world.resources().release(*renderer.sprite);
    renderer.sprite = world.resources().load<engine::Sprite>(spritePath);
}
