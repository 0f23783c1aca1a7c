#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The rules weapons and hats share for their catalogues and for the item the shop shows and the
// player takes along.

// Files are read in path order, so a name or an index that comes twice keeps the record read
// last.
template <class Info>
void addToCatalogue(std::map<std::string, Info, std::less<>>& infos,
                    std::map<std::int32_t, std::string>& indexes, Info info) {
    indexes[info.index] = info.name;
    std::string name = info.name;
    infos.insert_or_assign(std::move(name), std::move(info));
}

// The item to select for the stored name `stored`: that item if the catalogue has it, else the
// catalogue's `fallback` ("Unarmed", "Bald"), else the item of the lowest index (0 in good
// content). An empty catalogue keeps `stored`, which then names nothing, and every operation
// that reads the selection has to live with that. The store is never written here: a player
// whose item was taken out of the game gets it back if a later version brings it back.
template <class Info>
std::string resolveSelection(const std::map<std::string, Info, std::less<>>& infos,
                             const std::map<std::int32_t, std::string>& indexes,
                             std::string_view stored, std::string_view fallback) {
    if (infos.contains(stored)) return std::string(stored);
    if (infos.contains(fallback)) return std::string(fallback);
    if (!indexes.empty()) return indexes.begin()->second;
    return std::string(stored);
}

// The index after `current` (`next`) or before it in the cycling order, wrapping around. The
// order is the indexes that exist, sorted, so a gap in the content's numbering is stepped over.
// An index that is not in the order starts from its end: the first index going forward, the
// last going back. None for an empty catalogue.
std::optional<std::int32_t> cycledIndex(const std::map<std::int32_t, std::string>& indexes,
                                        std::optional<std::int32_t> current, bool next);

// The same, from the item named `viewed`, which may name no item.
template <class Info>
std::optional<std::int32_t> cycledIndex(const std::map<std::string, Info, std::less<>>& infos,
                                        const std::map<std::int32_t, std::string>& indexes,
                                        std::string_view viewed, bool next) {
    const auto it = infos.find(viewed);
    return cycledIndex(indexes, it != infos.end() ? std::optional(it->second.index) : std::nullopt,
                       next);
}
