#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace sidestrike {

// What the player hears and sees beyond the fight, for the trace: sounds started, pitches and
// music, the camera's flash and tint, the toast, labels that changed, the pause. Keeps what it
// needs to tell this frame's news from earlier frames'.
class TracePresentation {
public:
    void record(engine::World& world, nlohmann::ordered_json& line);

private:
    std::uint64_t soundStarts_ = 0;
    const void* soundsOwner_ = nullptr;
    std::map<std::uint64_t, std::string> labelTexts_;  // by label handle
};

}  // namespace sidestrike
