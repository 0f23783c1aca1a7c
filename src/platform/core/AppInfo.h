#pragma once

#include <string>
#include <vector>

namespace engine {

class World;

// What the program tells the engine about itself. The engine knows no game: the executable fills
// this in, and tests that need none of it take the neutral defaults. Saves and messages depend on
// these values, so a program keeps them once it has shipped.
struct AppInfo {
    std::string name = "game";        // before every warning: "game: ..."
    std::string title = "Game";       // the window's title
    std::string saveFolder = "game";  // the folder in the user's data folder that holds saves
    std::vector<std::string> scenes;  // content paths of the scenes, by number
    // The program's own rules about its content, which World::validateContent asks after reading
    // every template and scene; each fails with a ContentError.
    std::vector<void (*)(World&)> contentChecks;
    // Width over height of the narrowest picture the game is laid out for: a narrower window
    // shows the picture at this shape, centred, with black bars above and below (0: never).
    float narrowestAspect = 0;
};

}  // namespace engine
