#pragma once

// Include in exactly one file of a test program: it replaces the program's operator new and
// delete with malloc and free and counts every allocation, so that a test can show a path makes
// none (read `allocationCount()` before and after).

// The replacements pair malloc with free themselves; once GCC inlines them at -O3 it sees free()
// meet memory from operator new and reports a mismatch that cannot happen here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <atomic>
#include <cstdlib>
#include <new>

namespace testsupport {

inline std::atomic<long> allocations{0};

inline long allocationCount() {
    return allocations.load();
}

}  // namespace testsupport

void* operator new(std::size_t size) {
    ++testsupport::allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// Every other form too: the library's own (std::stable_sort's buffer comes from the nothrow one)
// would otherwise come from a sanitiser's allocator and be freed by the free() above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++testsupport::allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
