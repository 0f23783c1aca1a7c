#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

#include <string>

#include "platform/log/Warn.h"

namespace engine {

namespace {

// The soname of libcurl's ABI 4, the one the headers describe.
constexpr const char* kSoname = "libcurl.so.4";

template <typename Function>
bool find(void* handle, const char* name, Function& into) {
    into = reinterpret_cast<Function>(dlsym(handle, name));
    return into != nullptr;
}

const CurlLibrary* load() {
    static CurlLibrary lib;
    void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        warn("HttpClient", std::string("cannot load ") + kSoname + " (" + (why ? why : "?") +
                               "); web requests fail");
        return nullptr;
    }
    const bool all = find(handle, "curl_global_init", lib.global_init) &&
                     find(handle, "curl_multi_init", lib.multi_init) &&
                     find(handle, "curl_multi_cleanup", lib.multi_cleanup) &&
                     find(handle, "curl_multi_add_handle", lib.multi_add_handle) &&
                     find(handle, "curl_multi_remove_handle", lib.multi_remove_handle) &&
                     find(handle, "curl_multi_perform", lib.multi_perform) &&
                     find(handle, "curl_multi_info_read", lib.multi_info_read) &&
                     find(handle, "curl_easy_init", lib.easy_init) &&
                     find(handle, "curl_easy_cleanup", lib.easy_cleanup) &&
                     find(handle, "curl_easy_setopt", lib.easy_setopt) &&
                     find(handle, "curl_easy_getinfo", lib.easy_getinfo) &&
                     find(handle, "curl_slist_append", lib.slist_append) &&
                     find(handle, "curl_slist_free_all", lib.slist_free_all);
    if (!all) {
        warn("HttpClient",
             std::string(kSoname) + " lacks a function the game calls; web requests fail");
        dlclose(handle);
        return nullptr;
    }
    // The library stays loaded for the rest of the run: its handles may outlive any one client.
    if (lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        warn("HttpClient", "libcurl's global set-up failed; web requests fail");
        return nullptr;
    }
    return &lib;
}

}  // namespace

const CurlLibrary* curlLibrary() {
    // A function-local static is set up once even when two threads ask at once.
    static const CurlLibrary* const lib = load();
    return lib;
}

}  // namespace engine
