#include "platform/ui/FontFiles.h"

namespace engine {

// Installed by the fonts-dejavu-core package.
const char* const FontFiles::regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const FontFiles::bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace engine
