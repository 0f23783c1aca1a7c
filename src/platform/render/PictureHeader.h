#pragma once

#include <string_view>

namespace engine {

// What a picture file says about itself before anything decodes it: whether it is a PNG or an
// SVG, and the size in pixels it will decode to. `width` and `height` are 0 when the file gives
// its size in a form not read here (an SVG in other units, or sized by its shapes alone).
struct PictureHeader {
    bool picture = false;
    bool svg = false;
    int width = 0, height = 0;
};

// An SVG's size is its root element's width and height in pixels, or its viewBox's, rounded up,
// as the rasteriser reads them; a PNG's is in its first chunk.
PictureHeader readPictureHeader(std::string_view bytes);

}  // namespace engine
