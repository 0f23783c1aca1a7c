#pragma once

#include <curl/curl.h>

namespace engine {

// libcurl and the thirty libraries it pulls in are loaded on the first web request, not when the
// game starts: most launches ask nothing of a server, and those libraries would cost every launch
// its start-up time and several MiB of memory.
struct CurlLibrary {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// The loaded library with its global set-up done, or nullptr (told once as a warning) where it
// cannot be loaded; every later call gives the same answer.
const CurlLibrary* curlLibrary();

}  // namespace engine
