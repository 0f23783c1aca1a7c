#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "items/CategoryInfo.h"
#include "items/ItemCatalogue.h"
#include "items/WeaponInfo.h"

namespace engine {
class World;
}

// The weapon catalogue: the weapons as every item kind keeps them (records, indexes, the
// selection, the definition problems) and the categories whose moves and idle animation the
// weapons use. Both are read from content/ and live as long as the catalogue.
class WeaponCatalogue : public ItemCatalogue<WeaponInfo> {
public:
    WeaponCatalogue();

    // Where weapon files are and how their lines read, for readers outside the catalogue.
    static const ItemKind<WeaponInfo>& kind();
    // The category record of one file under kCategoryFolder, as loadCategories reads it; none
    // for a file without a name line.
    static std::optional<CategoryInfo> readCategory(const DefinitionFile& file);

    // "path:line: ..." for every weapon without a "Category:" line or whose category no file
    // under kCategoryFolder names, and for every category without a move: a fighter with such a
    // weapon has no strike to play and stays in its first for ever. Empty for good content.
    static std::vector<std::string> categoryFaults(engine::World& world);

    // By category name.
    std::map<std::string, CategoryInfo, std::less<>> categoryInfos;

    // Reads every text under "Weapons/Definitions/Categories", in path order, into
    // categoryInfos; a name that comes twice takes the file read last. Problems land with the
    // weapons' ones.
    void loadCategories(engine::World& world);
    // The category named `name`, or null.
    CategoryInfo* category(std::string_view name);
    const CategoryInfo* category(std::string_view name) const;
};
