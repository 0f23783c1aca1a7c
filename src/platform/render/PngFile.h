#pragma once

#include <filesystem>
#include <string>

struct SDL_Surface;

namespace engine {

// Writes `picture` to `file` as a PNG. The picture is encoded in memory first and then written
// and closed with every error checked, so a file that cannot be made, a full disk or a device
// that takes no data (/dev/full) gives false and says why in `error`, which saving straight to
// the file through SDL_image does not: it ignores the failed flush on closing.
bool savePng(SDL_Surface& picture, const std::filesystem::path& file, std::string& error);

}  // namespace engine
