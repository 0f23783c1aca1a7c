#pragma once

#include <filesystem>
#include <string>

namespace engine {

class Prefs;

// This installation's identifier: 32 lowercase hex digits drawn at random the first time and
// kept in a file beside the saves (see deviceIdentifierFile), so that it outlives every launch
// but no two installations share one. A store that lives in memory gets one identifier per run
// of the program. The identifier stands for the player towards a server: it is never logged
// and never kept in the preference store. Never throws; where the file cannot be written, the
// identifier lasts for this run and the next launch tries again.
std::string deviceUniqueIdentifier(const Prefs* saves) noexcept;
std::string deviceUniqueIdentifier(const std::filesystem::path& savesFile) noexcept;

// Where the identifier of the saves in `savesFile` is kept: beside them, named after them.
std::filesystem::path deviceIdentifierFile(const std::filesystem::path& savesFile);

}  // namespace engine
