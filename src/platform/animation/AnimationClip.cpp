/*
 * Turns clip JSON into curves and events and works out the value of a curve at a given time.
 * Parsing reads curves and events first, because the default length is the latest time among them,
 * then checks the events against the final length and sorts them. Sampling relies on what a curve
 * promises: at least one key, with times that do not decrease.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/animation/ClipReader.h"
#include "platform/animation/JsonFileContext.h"

namespace engine {

using nlohmann::json;

int CurveTarget::channels() const {
    switch (property) {
        case CurveProperty::Position:
        case CurveProperty::Rotation:
        case CurveProperty::Scale:
            return 3;
        case CurveProperty::Active:
            return 1;
        case CurveProperty::Field:
            break;
    }
    switch (value) {
        case FieldValue::Float:
        case FieldValue::Bool:
            return 1;
        case FieldValue::Vec2:
            return 2;
        case FieldValue::Vec3:
            return 3;
        case FieldValue::Color:
            return 4;
    }
    return 1;
}

bool CurveTarget::stepped() const {
    return property == CurveProperty::Active ||
           (property == CurveProperty::Field && value == FieldValue::Bool);
}

// Channels are not compared: curves on "position.x" and "position.y" of one object have the same
// target.
bool CurveTarget::sameAs(const CurveTarget& other) const {
    return path == other.path && property == other.property && component == other.component &&
           field == other.field;
}

// Finds the last key at or before the time and blends towards the next one. With keys -3 at 0 s
// and 0 at 0.5 s, time 0.25 gives key 0, blend 0.5 and the value -1.5. Where two inner keys share
// a time, upper_bound passes both, so the later one counts from that moment on.
void AnimationCurve::sample(float time, float out[4]) const {
    const std::size_t last = times.size() - 1;
    std::size_t key = 0;
    float blend = 0;
    if (time >= times[last]) {
        key = last;
    } else if (time > times[0]) {
        // times[key] <= time < times[key + 1], so the span is never empty.
        key = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) -
                                       times.begin()) -
              1;
        if (!target.stepped()) blend = (time - times[key]) / (times[key + 1] - times[key]);
    }
    const float* a = &values[key * count];
    for (std::size_t i = 0; i < count; ++i) {
        // The test for 0 is needed for more than speed: at the last key there is no following key,
        // and a[i + count] would read past the end of values.
        out[first + i] = blend == 0 ? a[i] : a[i] + (a[i + count] - a[i]) * blend;
    }
}

std::shared_ptr<AnimationClip> AnimationClip::parse(const json& data, LoadContext& ctx) {
    onlyMembers(data, ctx, {"length", "curves", "events"}, "a clip");
    auto clip = std::make_shared<AnimationClip>();
    float end = 0;
    if (auto curves = data.find("curves"); curves != data.end()) {
        JsonScope at(ctx, "curves");
        if (!curves->is_array())
            ctx.fail(std::string("expected a list of curves, got ") + kindOf(*curves));
        for (std::size_t i = 0; i < curves->size(); ++i) {
            JsonScope atCurve(ctx, i);
            clip->curves.push_back(readCurve((*curves)[i], ctx));
            // Takes the last key as the curve's latest, which holds because key times do not
            // decrease.
            end = std::max(end, clip->curves.back().times.back());
        }
    }
    if (auto events = data.find("events"); events != data.end()) {
        JsonScope at(ctx, "events");
        if (!events->is_array())
            ctx.fail(std::string("expected a list of events, got ") + kindOf(*events));
        for (std::size_t i = 0; i < events->size(); ++i) {
            JsonScope atEvent(ctx, i);
            clip->events.push_back(readEvent((*events)[i], ctx));
            end = std::max(end, clip->events.back().time);
        }
    }
    clip->length = end;
    if (auto length = data.find("length"); length != data.end()) {
        JsonScope at(ctx, "length");
        // A given length replaces the computed one even when it is shorter, so keys may lie beyond
        // it; events may not.
        clip->length = readSeconds(*length, ctx);
    }
    // Must run before the sort, while i is still the event's index in the file, or the error would
    // point at the wrong entry. An event exactly at the length is accepted.
    for (std::size_t i = 0; i < clip->events.size(); ++i) {
        if (clip->events[i].time <= clip->length) continue;
        JsonScope at(ctx, "events");
        JsonScope atEvent(ctx, i);
        JsonScope atTime(ctx, "time");
        std::ostringstream message;
        message << "the event comes after the end of the clip, at " << clip->length
                << " s, so playback never reaches it";
        ctx.fail(message.str());
    }
    // Stable, so events with equal times keep their order in the file.
    std::stable_sort(
        clip->events.begin(), clip->events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return clip;
}

void FieldKind<std::shared_ptr<AnimationClip>>::load(std::shared_ptr<AnimationClip>& value,
                                                     const json& j, LoadContext& ctx) {
    Resources& r = ctx.resources();
    value = std::static_pointer_cast<AnimationClip>(detail::loadResource(
        j, ctx, [&](std::string_view path) { return r.load<AnimationClip>(path); }));
}

}  // namespace engine
