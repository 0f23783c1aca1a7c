#pragma once

#include <cstdint>

namespace engine {

// Called at every save point (a committed batch of preferences, a reported score, a new device
// identifier) once the write is in the file. On the desktop the file is the disk and this does
// nothing. In the browser the files live in memory and this copies them to the page's lasting
// storage: at most one copy runs at a time, and any number of calls during it make one more after
// it.
void persistSaves();

// How many save points have asked so far (for tests).
std::uint64_t persistSavesCalls();

}  // namespace engine
