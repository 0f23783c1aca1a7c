/*
 * Backs handles with a table of slots: constructing a Handled takes a slot, and destroying it
 * clears the slot and raises its generation, so ids given out earlier stop matching.
 */
#include "platform/core/Handle.h"

namespace engine {

namespace detail {

std::vector<HandleTable::Slot>& HandleTable::slots() {
    static std::vector<Slot> s(1);  // index 0 is never handed out
    return s;
}

std::vector<std::uint32_t>& HandleTable::freeList() {
    static std::vector<std::uint32_t> f;
    return f;
}

HandleId HandleTable::allocate(Handled* target) {
    auto& s = slots();
    auto& f = freeList();
    std::uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<std::uint32_t>(s.size());
        s.emplace_back();
    }
    s[index].target = target;
    return {index, s[index].generation};
}

void HandleTable::free(HandleId id) {
    auto& s = slots();
    // Freeing an id twice does nothing, since its generation has moved on: after {5, 1} is freed,
    // slot 5 expects 2. Otherwise one index could be handed to two objects.
    if (id.index == 0 || id.index >= s.size() || s[id.index].generation != id.generation) return;
    s[id.index].target = nullptr;
    // Generation 0 means null, so a wrapped counter skips it.
    if (++s[id.index].generation == 0) s[id.index].generation = 1;
    freeList().push_back(id.index);
}

}  // namespace detail

Handled::Handled() : id_(detail::HandleTable::allocate(this)) {}
Handled::~Handled() {
    detail::HandleTable::free(id_);
}

}  // namespace engine
