#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Argument.h"
#include "platform/core/Reflection.h"
#include "platform/resources/Resources.h"

namespace engine {

// What a curve writes on its object.
enum class CurveProperty : std::uint8_t {
    Position,  // local position
    Rotation,  // local Euler angles, degrees
    Scale,     // local scale
    Active,    // the active flag
    Field,     // a registered field of one of its components
};

// The C++ type of an animated component field.
enum class FieldValue : std::uint8_t { Float, Bool, Vec2, Vec3, Color };

// Where a curve writes: an object at or below the animator's, and one of its properties.
struct CurveTarget {
    std::string path;  // names of children from the animator's object ("Panel/Icon"); "" = it
    CurveProperty property = CurveProperty::Position;
    // Field only: the component type the clip names, and its registered field.
    const ComponentType* component = nullptr;
    const FieldInfo* field = nullptr;
    FieldValue value = FieldValue::Float;

    // How many numbers the whole property holds: 3 for a transform vector, 4 for a colour...
    int channels() const;
    // Flags jump from key to key; everything else is interpolated.
    bool stepped() const;
    bool sameAs(const CurveTarget& other) const;
};

// One animated property over time: keys in time order, linear in between (stepped for flags),
// held before the first key and after the last. A key holds `count` numbers, which go to the
// property's numbers `first` to `first + count - 1`: "position.y" is first 1, count 1.
struct AnimationCurve {
    CurveTarget target;
    std::uint8_t first = 0;
    std::uint8_t count = 1;
    std::vector<float> times;   // seconds from the clip's start; never empty, never decreasing
    std::vector<float> values;  // `count` per key

    // Writes the value at `time` seconds to out[first] .. out[first + count - 1].
    void sample(float time, float out[4]) const;
};

// A call made each time playback passes `time`: the operation, with its argument, of every
// component of the animator's object that is a `component`.
struct AnimationEvent {
    float time = 0;  // seconds from the clip's start, within its length
    const ComponentType* component = nullptr;
    std::string operation;
    Argument argument;
};

// Curves and events over a length of time, read from a JSON file in content/:
//
//   { "length": 0.5,
//     "curves": [
//       { "path": "Panel", "property": "position.y",
//         "keys": [ {"time": 0, "value": -3}, {"time": 0.5, "value": 0} ] },
//       { "property": "scale", "keys": [ {"time": 0, "value": 0.8}, {"time": 0.5, "value": 1} ] },
//       { "path": "Panel/Icon", "component": "Image", "property": "color",
//         "keys": [ {"time": 0, "value": "#ffffff00"}, {"time": 0.2, "value": [1, 1, 1, 1]} ] },
//       { "component": "Switch", "property": "isOpen", "keys": [ {"time": 0.25, "value": true} ] }
//     ],
//     "events": [ { "time": 0.5, "component": "Fighter", "operation": "strike", "int": 2 } ] }
//
// "path" defaults to the animator's own object. Without "component" the property is one of the
// object's: "position", "rotation", "scale" (each whole, as [x, y] or [x, y, z], or one of
// ".x", ".y", ".z"; a number as a whole rotation turns about z, as a whole scale scales evenly)
// or "active". With it, the property is a registered field of that component type holding a
// number, a flag, a vector (".x", ".y", ".z" too) or a colour (".r", ".g", ".b", ".a" too).
// Flags (active included) are stepped. An event names the component type whose operation it
// calls and at most one argument: "int", "float", "bool" or "text". "length" defaults to the
// time of the last key or event.
class AnimationClip : public Resource {
public:
    float length = 0;  // seconds
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // in time order

    // Throws ContentError naming the file and the JSON pointer of what is wrong. Clip files are
    // read by loadJsonResource (JsonFileContext.h).
    static std::shared_ptr<AnimationClip> parse(const nlohmann::json& data, LoadContext& context);
};

// A clip named by its content path, as a component field.
template <>
struct FieldKind<std::shared_ptr<AnimationClip>> {
    static void load(std::shared_ptr<AnimationClip>& value, const nlohmann::json& json,
                     LoadContext& context);
};

}  // namespace engine
