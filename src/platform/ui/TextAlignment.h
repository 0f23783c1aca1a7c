#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Reflection.h"

namespace engine {

// Where a label's text sits in its rectangle. Authored as one or two words, one per direction,
// in any order: "top left", "middle center", "right" (the missing direction is the middle).
struct TextAlignment {
    enum class Horizontal : std::uint8_t { Left, Center, Right };
    enum class Vertical : std::uint8_t { Top, Middle, Bottom };
    Horizontal horizontal = Horizontal::Center;
    Vertical vertical = Vertical::Middle;
    friend bool operator==(TextAlignment, TextAlignment) = default;
};

template <>
struct FieldKind<TextAlignment> {
    static void load(TextAlignment& value, const nlohmann::json& json, LoadContext& context);
};

}  // namespace engine
