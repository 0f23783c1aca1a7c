#include "items/ItemSelection.h"

#include <iterator>

std::optional<std::int32_t> cycledIndex(const std::map<std::int32_t, std::string>& indexes,
                                        std::optional<std::int32_t> current, bool next) {
    if (indexes.empty()) return std::nullopt;
    const auto here = current ? indexes.find(*current) : indexes.end();
    if (next) {
        if (here == indexes.end()) return indexes.begin()->first;
        const auto after = std::next(here);
        return after == indexes.end() ? indexes.begin()->first : after->first;
    }
    if (here == indexes.end() || here == indexes.begin()) return indexes.rbegin()->first;
    return std::prev(here)->first;
}
