#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class SoundClip;

// The few short OpenAL buffers a voice plays a streamed clip through, queued on its source one
// after another and refilled from the clip's mixer as the source finishes each. A looping clip
// goes on from its start after its end, so the loop has no seam; the queue never holds a
// buffer that crosses the end. The caller makes the source's device current.
class StreamQueue {
public:
    static constexpr std::size_t kBuffers = 4;
    static constexpr std::size_t kFrames = 8192;  // a buffer's frames: 0.17 s at 48 kHz

    explicit StreamQueue(unsigned int source) : source_(source) {}
    ~StreamQueue();
    StreamQueue(const StreamQueue&) = delete;
    StreamQueue& operator=(const StreamQueue&) = delete;

    // The source stopped: takes its buffers back and queues the clip's first stretches.
    void start(const SoundClip& clip, bool loop);
    // Queues the next stretches in place of the buffers the source has played. True when the
    // source ran dry before its clip ended (a frame longer than the queue) and must play on.
    bool refill(const SoundClip& clip, bool loop);
    // The source stopped: takes its buffers back.
    void clear();
    // Frames into the clip of the source's current position.
    double position(const SoundClip& clip, double offsetInQueue) const;
    // Whether every stretch of a clip that does not loop has been queued.
    bool ended() const { return ended_; }

private:
    void queueNext(const SoundClip& clip, bool loop, unsigned int buffer);

    unsigned int source_;
    std::array<unsigned int, kBuffers> buffers_{};
    bool made_ = false;
    // Where in the clip each queued buffer starts, oldest first (a ring from head_).
    std::array<std::size_t, kBuffers> starts_{};
    std::size_t head_ = 0;
    std::size_t queued_ = 0;
    std::size_t cursor_ = 0;  // the clip's next frame to queue
    bool ended_ = false;
    std::vector<std::int16_t> scratch_;
};

}  // namespace engine
