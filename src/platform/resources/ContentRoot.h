#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// Where the content is when no flag says. On the desktop (ContentRoot.cpp): content/ beside the
// executable, else ../share/<installFolder> from the executable's real folder (an installed
// game), else the source tree's. In the browser (ContentRootBrowser.cpp) the page's data file
// holds it at /content. The build picks the file.
std::filesystem::path defaultContentRoot(const std::filesystem::path& executable,
                                         std::string_view installFolder);

}  // namespace engine
