/*
 * Registers Widget with its authored colour; the tint stays out of the fields.
 */
#include "platform/ui/Widget.h"

#include "platform/core/Reflection.h"

namespace engine {

namespace {
const auto registration = registerComponent<Widget>("Widget").field("color", &Widget::color);
}  // namespace

}  // namespace engine
