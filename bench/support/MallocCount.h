#pragma once

// Include in exactly one file of a benchmark program: it puts itself in front of the C library's
// allocation functions and counts every block asked for on the thread that called
// `countThisThread()`, whoever asks (operator new, SDL, the font library, OpenAL), so that a
// figure counts every malloc, not only operator new; those asked for by code of the library
// named to `setLibrary` (SDL's software renderer) are counted apart too. The blocks come from
// the C library's own allocator, which frees them.

#include <link.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace benchsupport {

inline std::atomic<long> gMallocs{0};
inline std::atomic<long> gLibraryMallocs{0};
inline thread_local bool tCounted = false;
inline std::uintptr_t gLibraryStart = 0, gLibraryEnd = 0;

inline void countThisThread() {
    tCounted = true;
}
inline long mallocCount() {
    return gMallocs.load(std::memory_order_relaxed);
}
inline long libraryMallocCount() {
    return gLibraryMallocs.load(std::memory_order_relaxed);
}
// The loaded library whose file name holds `name` (its first executable segment).
inline void setLibrary(const char* name) {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* wanted) {
            if (!info->dlpi_name || !std::strstr(info->dlpi_name, static_cast<const char*>(wanted)))
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const auto& h = info->dlpi_phdr[i];
                if (h.p_type == PT_LOAD && (h.p_flags & PF_X)) {
                    gLibraryStart = info->dlpi_addr + h.p_vaddr;
                    gLibraryEnd = gLibraryStart + h.p_memsz;
                    return 1;
                }
            }
            return 0;
        },
        const_cast<char*>(name));
}
inline void countOne(const void* caller) {
    if (!tCounted) return;
    gMallocs.fetch_add(1, std::memory_order_relaxed);
    const auto at = reinterpret_cast<std::uintptr_t>(caller);
    if (at >= gLibraryStart && at < gLibraryEnd)
        gLibraryMallocs.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace benchsupport

extern "C" {
void* malloc(std::size_t size) {
    benchsupport::countOne(__builtin_return_address(0));
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    benchsupport::countOne(__builtin_return_address(0));
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    benchsupport::countOne(__builtin_return_address(0));
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    benchsupport::countOne(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    benchsupport::countOne(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    benchsupport::countOne(__builtin_return_address(0));
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
