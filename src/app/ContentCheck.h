#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace sidestrike {

// What `--check-content` finds in a content folder: every fault on a line of its own that names
// the file and the line (item definitions) or the JSON path (scenes, templates, clips), and a
// one-line account of what was read.
struct ContentCheck {
    std::vector<std::string> faults;  // in the order found, each once; empty for good content
    std::string summary;
};

// Reads every scene, template, item definition, category, weapon sound, item sprite and the
// fighter's animation controller of `world`'s content through the game's own readers, and
// checks what the game relies on without checking: names and indexes, the moves of every
// category and their clips, the default items, and tiers that keep the souls arithmetic exact.
// Warnings raised while reading count as faults. Upgrade levels come from `world`'s
// preference store, as the game reads them.
ContentCheck checkContent(engine::World& world);

}  // namespace sidestrike
