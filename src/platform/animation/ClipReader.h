#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/animation/AnimationClip.h"

namespace engine {

class LoadContext;

// The parts of a clip file, each read from its JSON value; a broken one fails through
// `context`, naming the file and the JSON path.
float readSeconds(const nlohmann::json& value, LoadContext& context);  // a time, 0 or more
AnimationCurve readCurve(const nlohmann::json& value, LoadContext& context);
AnimationEvent readEvent(const nlohmann::json& value, LoadContext& context);

}  // namespace engine
