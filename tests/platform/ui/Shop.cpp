/*
 * Registers the test component's methods by name, so a button whose onClick names "open" can reach
 * Shop::open.
 */
#include "UiWorld.h"
#include "platform/core/Reflection.h"

namespace {
const auto registration = engine::registerComponent<uitest::Shop>("Shop")
                              .operation("open", &uitest::Shop::open)
                              .operation("close", &uitest::Shop::close)
                              .operation("moved", &uitest::Shop::moved);
}  // namespace
