#include "platform/prefs/SaveStorage.h"

#include <emscripten.h>

namespace engine {

namespace {

// The state lives on the Module object, so that the copy's callback, which runs between frames,
// finds it.
EM_JS(void, syncSavesToStorage, (), {
    if (typeof FS == 'undefined' || !FS.syncfs) return;
    var s = Module.savesSync || (Module.savesSync = {running : false, queued : false});
    if (s.running) {
        s.queued = true;
        return;
    }
    s.running = true;
    var run = function() {
        FS.syncfs(
            false, function(error) {
                if (error) console.warn('the saves could not be stored: ' + error);
                if (s.queued) {
                    s.queued = false;
                    run();
                } else {
                    s.running = false;
                }
            });
    };
    run();
});

}  // namespace

// The page holds one game: its saves need no folder of their own.
std::filesystem::path defaultSavesFile(std::string_view) {
    return "/saves/prefs.sqlite";
}

void copySavesToStorage() {
    syncSavesToStorage();
}

}  // namespace engine
