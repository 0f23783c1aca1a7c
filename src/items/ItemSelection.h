#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class SpriteRenderer;
class World;
}  // namespace engine

// The rules weapons and hats share for the item the shop shows and the player takes along.

// The index after `current` (`next`) or before it in the cycling order, wrapping around. The
// order is the indexes that exist, sorted, so a gap in the content's numbering is stepped over.
// An index that is not in the order starts from its end: the first index going forward, the
// last going back. None for an empty catalogue.
std::optional<std::int32_t> cycledIndex(const std::map<std::int32_t, std::string>& indexes,
                                        std::optional<std::int32_t> current, bool next);

// The name stored under `key`, or `fallback` when the store lacks it or the world has no store.
std::string storedSelection(const engine::World& world, std::string_view key,
                            std::string_view fallback);
// Writes `name` under `key`, when the world has a store.
void storeSelection(engine::World& world, std::string_view key, std::string_view name);

// Shows the sprite at `spritePath` on `renderer`. The loader's reference to the sprite shown
// before goes; a fallen item still showing that sprite keeps its own.
void showItemSprite(engine::World& world, engine::SpriteRenderer& renderer,
                    const std::string& spritePath);
