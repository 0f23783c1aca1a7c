#pragma once

namespace engine {

// Where the interface's typeface lives: on the desktop the system's fonts (FontFiles.cpp); the
// browser has none, and its build packs the two files into the page's data (FontFilesBrowser.cpp).
// The build picks the file.
struct FontFiles {
    static const char* const regular;
    static const char* const bold;
};

}  // namespace engine
