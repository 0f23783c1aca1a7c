#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "items/CategoryInfo.h"
#include "items/HatInfo.h"
#include "items/WeaponInfo.h"

class DefinitionFile;

namespace engine {
class World;
}

namespace sidestrike::detail {

// The faults of one check, each kept once however many readers meet it.
class Faults {
public:
    void add(std::string fault) {
        if (seen_.insert(fault).second) list_.push_back(std::move(fault));
    }
    const std::vector<std::string>& list() const { return list_; }

private:
    std::vector<std::string> list_;
    std::set<std::string> seen_;
};

// Where a value was read: a definition file's content path and, when known, the line.
struct Place {
    std::string path;
    int line = 0;

    // "path:line" or, without a line, "path".
    std::string text() const;
};

// The number of the last line of `file` that the kind's key word `keyWord` takes, testing
// `keyWords` in the kind's order as its reader does; 0 for none.
int lastLineOf(const DefinitionFile& file, std::span<const std::string_view> keyWords,
               std::string_view keyWord);

template <class Info>
struct ReadItem {
    Info info;
    std::string path;                       // the definition file's content path
    std::map<std::string_view, int> lines;  // by key word: the line that gave the value

    // The last line taken by any of `keyWords` (of "Rank:" and "Index:", the later one sets a
    // hat's index); the file alone when it has none of them.
    Place at(std::initializer_list<std::string_view> keyWords) const {
        int line = 0;
        for (std::string_view keyWord : keyWords) {
            const auto it = lines.find(keyWord);
            if (it != lines.end()) line = std::max(line, it->second);
        }
        return {path, line};
    }
    bool has(std::string_view keyWord) const { return lines.contains(keyWord); }
};

struct ReadCategory {
    CategoryInfo info;
    Place name;
    // Line numbers by the value of their "Hit:", "GotHit:" and "Idle:" lines, the last of each.
    std::vector<std::pair<std::string, int>> hitLines, gotHitLines;
    int idleLine = 0;
};

// What the item checks read, for the checks of moves and the summary.
struct ItemFiles {
    std::vector<ReadItem<WeaponInfo>> weapons;
    std::vector<ReadItem<HatInfo>> hats;
    std::vector<ReadCategory> categories;
    int sounds = 0;  // weapon sounds that load
};

// Weapons, hats and categories as their managers read them, and every condition on them but
// the animations: names, indexes, categories, sprites, sounds and tiers.
ItemFiles checkItemFiles(engine::World& world, Faults& faults);

// Every state that a category names is one of the fighter's, with a clip, and every strike clip
// has one "Hit" event and one "HitComplete" after it.
void checkMoves(engine::World& world, const std::vector<ReadCategory>& categories, Faults& faults);

}  // namespace sidestrike::detail
