#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace sidestrike {

// What the player hears and sees beyond the fight, for the trace: sounds started, pitches and
// music, the camera's flash and tint, the toast, the pause. Keeps what it
// needs to tell this frame's news from earlier frames'.
class TracePresentation {
public:
    void record(nlohmann::ordered_json& line);

private:
    std::uint64_t soundStarts_ = 0;
    const void* soundsOwner_ = nullptr;
};

}  // namespace sidestrike
