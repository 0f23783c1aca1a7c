#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// Where the saves live and how they last. On the desktop (SaveStorage.cpp) they are files in the
// player's data folder, lasting once written. In the browser (SaveStorageBrowser.cpp) the page
// keeps its lasting storage (IndexedDB) at /saves and loads it before the game starts; what is
// written there lives in memory until it is copied back. The build picks the file.

// The preference store's file when none is given, for a game whose saves go in `folder`.
std::filesystem::path defaultSavesFile(std::string_view folder);

// Starts copying the save files to lasting storage (nothing to do on the desktop). In the
// browser at most one copy runs at a time, and any number of calls during it make one more after
// it.
void copySavesToStorage();

}  // namespace engine
