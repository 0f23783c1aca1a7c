#include "platform/resources/ContentRoot.h"

namespace engine {

// Where cmake/WebPage.cmake packs it.
std::filesystem::path defaultContentRoot(const std::filesystem::path&, std::string_view) {
    return "/content";
}

}  // namespace engine
