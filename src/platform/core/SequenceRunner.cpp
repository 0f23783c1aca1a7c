/*
 * Keeps two flat lists, timed sequences and delayed calls, and works through both in advance,
 * sequences first. Stopping or cancelling only flags an entry; sweep erases the flagged ones
 * later, so that the indexes of a running loop stay good. depth_ counts the steps under way and
 * holds the sweep back until they end. Owners are kept as handles, so an entry whose component is
 * gone is dropped instead of followed.
 */
#include "platform/core/SequenceRunner.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/time/Clock.h"

namespace engine {

void SequenceRunner::start(Component& owner, std::string name, Sequence sequence,
                           const Clock& clock) {
    if (!sequence.valid()) return;
    // Entries may move while the new sequence's first step starts others, so the first step
    // runs on a local and the entry is added afterwards.
    ++depth_;
    sequence.start(clock);
    --depth_;
    // A sequence that ends within its first step is not listed at all, so running() never reports
    // it.
    if (!sequence.done()) {
        sequences_.push_back({Ref<Component>(&owner), std::move(name), std::move(sequence)});
    }
    if (depth_ == 0) sweep();
}

void SequenceRunner::stop(const Component& owner, std::string_view name) {
    for (Entry& e : sequences_) {
        if (e.owner.id() == owner.handleId() && e.name == name) e.stopped = true;
    }
    if (depth_ == 0) sweep();
}

void SequenceRunner::stopAll(const Component& owner) {
    for (Entry& e : sequences_) {
        if (e.owner.id() == owner.handleId()) e.stopped = true;
    }
    if (depth_ == 0) sweep();
}

void SequenceRunner::forget(const std::vector<HandleId>& owners) {
    const auto owned = [&](const Ref<Component>& r) {
        return std::binary_search(owners.begin(), owners.end(), r.id());
    };
    for (Entry& e : sequences_) {
        if (owned(e.owner)) e.stopped = true;
    }
    for (Call& c : calls_) {
        if (owned(c.owner)) c.cancelled = true;
    }
    if (depth_ == 0) sweep();
}

bool SequenceRunner::running(const Component& owner, std::string_view name) const {
    return std::any_of(sequences_.begin(), sequences_.end(), [&](const Entry& e) {
        return !e.stopped && e.owner.id() == owner.handleId() && e.name == name;
    });
}

void SequenceRunner::invoke(Component& owner, std::string operation, double due,
                            std::uint64_t frame, Argument argument) {
    calls_.push_back(
        {Ref<Component>(&owner), std::move(operation), std::move(argument), due, frame});
}

void SequenceRunner::cancelInvoke(const Component& owner, std::string_view operation) {
    for (Call& c : calls_) {
        // An empty operation matches every call of this owner, which is how
        // World::destroyImmediate cancels them all at once.
        if (c.owner.id() == owner.handleId() && (operation.empty() || c.operation == operation)) {
            c.cancelled = true;
        }
    }
}

bool SequenceRunner::invoking(const Component& owner, std::string_view operation) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return !c.cancelled && c.owner.id() == owner.handleId() &&
               (operation.empty() || c.operation == operation);
    });
}

void SequenceRunner::advance(const Clock& clock) {
    ++depth_;
    // Sequences started during this phase wait for the next frame: only the ones present now
    // are stepped. Indexes, not iterators: a step may start new sequences.
    const std::size_t n = sequences_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (sequences_[i].stopped) continue;
        Component* owner = sequences_[i].owner.get();
        // An inactive object ends its sequence for good: activating it again later does not resume
        // it. The owner's enabled flag is not looked at here.
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            sequences_[i].stopped = true;
            continue;
        }
        // Moving the sequence out keeps its frame still while the vector may grow.
        Sequence s = std::move(sequences_[i].sequence);
        const bool finished = s.step(clock);
        sequences_[i].sequence = std::move(s);
        if (finished) sequences_[i].stopped = true;
    }
    const std::size_t m = calls_.size();
    const double now = clock.time();
    for (std::size_t i = 0; i < m; ++i) {
        Call& c = calls_[i];
        // Even with no delay a call waits for a later frame: one stored with frame 10 runs in
        // frame 11 at the earliest. The small margin absorbs rounding, so a call due at 2.0 runs
        // when the clock reads 1.9999999999.
        if (c.cancelled || clock.frameCount() <= c.frame || now + 1e-9 < c.due) continue;
        // Flagged before it runs, so invoking() is already false inside the operation, which may
        // schedule itself again as a new call.
        c.cancelled = true;
        if (Component* owner = c.owner.get()) {
            // Copied, because the operation may add calls and so move the vector's storage,
            // leaving c dangling.
            const std::string operation = c.operation;
            const Argument argument = c.argument;
            callOperation(*owner, operation, argument);
        }
    }
    --depth_;
    sweep();
}

void SequenceRunner::sweep() {
    std::erase_if(sequences_, [](const Entry& e) { return e.stopped; });
    if (depth_ == 0) {
        std::erase_if(calls_, [](const Call& c) { return c.cancelled || !c.owner; });
    }
}

void SequenceRunner::clear() {
    sequences_.clear();
    calls_.clear();
}

}  // namespace engine
