#pragma once

namespace engine {

// Where the interface's typeface lives. The browser has no system fonts: its build packs the two
// files into the page's data, under /fonts.
struct FontFiles {
#if defined(__EMSCRIPTEN__)
    static constexpr const char* regular = "/fonts/DejaVuSans.ttf";
    static constexpr const char* bold = "/fonts/DejaVuSans-Bold.ttf";
#else
    // Installed by the fonts-dejavu-core package.
    static constexpr const char* regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
#endif
};

}  // namespace engine
