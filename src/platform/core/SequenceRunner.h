#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Argument.h"
#include "platform/core/Handle.h"
#include "platform/time/Sequence.h"

namespace engine {

class Clock;

// Runs the timed sequences and delayed calls of every component, once per frame. Each belongs
// to a component and ends with it.
class SequenceRunner {
public:
    void start(Component& owner, std::string name, Sequence sequence, const Clock& clock);
    void stop(const Component& owner, std::string_view name);
    void stopAll(const Component& owner);
    // Stops the sequences and cancels the delayed calls of every component in `owners` (sorted)
    // in one pass, so that destroying a big tree does not scan once per component.
    void forget(const std::vector<HandleId>& owners);
    bool running(const Component& owner, std::string_view name) const;
    std::size_t count() const { return sequences_.size(); }

    void invoke(Component& owner, std::string operation, double due, std::uint64_t frame,
                Argument argument);
    void cancelInvoke(const Component& owner, std::string_view operation);
    bool invoking(const Component& owner, std::string_view operation) const;

    // Steps every sequence whose wait is over, then runs every delayed call that is due.
    void advance(const Clock& clock);
    void clear();

private:
    struct Entry {
        Ref<Component> owner;
        std::string name;
        Sequence sequence;
        bool stopped = false;
    };
    struct Call {
        Ref<Component> owner;
        std::string operation;
        Argument argument;
        double due = 0;
        std::uint64_t frame = 0;
        bool cancelled = false;
    };
    void sweep();

    std::vector<Entry> sequences_;
    std::vector<Call> calls_;
    int depth_ = 0;  // > 0 while stepping: stopped entries are swept afterwards, not freed
};

}  // namespace engine
