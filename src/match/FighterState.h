#pragma once

#include <cstdint>
#include <string_view>

// What the player fighter is doing. Enemies stay Standing all their lives.
enum class PlayerState : std::uint8_t {
    Standing,             // ready; takes strike requests
    Running,              // dashing after a strike request
    RecoveringAfterHit,   // a blow killed an enemy; takes strike requests
    RecoveringAfterMiss,  // staggering after a miss
    Dying,                // struck by an enemy; final for the run
};

// "standing", "running", "recoveringAfterHit", "recoveringAfterMiss" or "dying".
constexpr std::string_view name(PlayerState state) {
    switch (state) {
        case PlayerState::Standing:
            return "standing";
        case PlayerState::Running:
            return "running";
        case PlayerState::RecoveringAfterHit:
            return "recoveringAfterHit";
        case PlayerState::RecoveringAfterMiss:
            return "recoveringAfterMiss";
        case PlayerState::Dying:
            return "dying";
    }
    return "?";
}

// A fighter's action code. The values are the animator's "State" parameter and the trace's
// numbers, so they are fixed.
enum class ActionCode : std::int32_t {
    Idle = 0,        // idle or walking
    Striking = 1,    // a strike or an attack has begun
    BlowLanded = 2,  // its hit moment has passed
    Stopped = 4,     // struck, or killed
    SentToDie = -1,  // sent to die at the end of the run
};

constexpr std::int32_t value(ActionCode code) {
    return static_cast<std::int32_t>(code);
}

constexpr std::string_view name(ActionCode code) {
    switch (code) {
        case ActionCode::Idle:
            return "idle";
        case ActionCode::Striking:
            return "striking";
        case ActionCode::BlowLanded:
            return "blowLanded";
        case ActionCode::Stopped:
            return "stopped";
        case ActionCode::SentToDie:
            return "sentToDie";
    }
    return "?";
}
