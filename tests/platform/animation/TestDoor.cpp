/*
 * Registers TestDoor during static initialisation under the name content files use, so that clips
 * can animate its flag and tint and call its operations.
 */
#include "TestDoor.h"

#include "platform/core/Reflection.h"

namespace animationtest {

namespace {
const auto registration = engine::registerComponent<TestDoor>("TestDoor")
                              .field("isOpen", &TestDoor::isOpen)
                              .field("tint", &TestDoor::tint)
                              .operation("knock", &TestDoor::knock)
                              .operation("say", &TestDoor::say)
                              .operation("ring", &TestDoor::ring);
}  // namespace

}  // namespace animationtest
