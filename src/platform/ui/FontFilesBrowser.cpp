#include "platform/ui/FontFiles.h"

namespace engine {

// Where cmake/WebPage.cmake packs them.
const char* const FontFiles::regular = "/fonts/DejaVuSans.ttf";
const char* const FontFiles::bold = "/fonts/DejaVuSans-Bold.ttf";

}  // namespace engine
