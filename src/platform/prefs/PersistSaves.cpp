#include "platform/prefs/PersistSaves.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine {

namespace {

std::uint64_t calls = 0;

#if defined(__EMSCRIPTEN__)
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
#endif

}  // namespace

void persistSaves() {
    ++calls;
#if defined(__EMSCRIPTEN__)
    syncSavesToStorage();
#endif
}

std::uint64_t persistSavesCalls() {
    return calls;
}

}  // namespace engine
