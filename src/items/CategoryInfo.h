#pragma once

#include <optional>
#include <string>
#include <vector>

#include "items/Move.h"

// A weapon category: the strikes and the idle animation that every weapon of the category uses.
// Held by WeaponManager for as long as it lives.
struct CategoryInfo {
    std::string name;  // a record exists only for a file with a name line
    // In file order when read; the weapon catalogue reorders them as it picks moves.
    std::vector<Move> moves;
    // None without an "Idle:" line. A line after it replaces it, so a trailing line of blanks
    // leaves it empty, which is a text all the same.
    std::optional<std::string> idle;
};
