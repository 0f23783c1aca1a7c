#pragma once

namespace engine {

class FramePacer;

// Who holds a presented frame to the display's rate. On the desktop the program's own loop runs
// its frames back to back, so the window's pacer waits after each present (PresentPacing.cpp);
// the browser calls each frame at the display's rate by itself, and a wait there would hold up
// its page (PresentPacingBrowser.cpp). The build picks the file.
void paceAfterPresent(FramePacer& pacer);

}  // namespace engine
