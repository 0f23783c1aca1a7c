#include <gtest/gtest.h>

#include <string>

#include "platform/device/DeviceId.h"

namespace {

bool isHex32(const std::string& s) {
    return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

constexpr const char* kSalt = "a-game-device:";

TEST(DeviceId, TheIdentifierIsAStableHashOfTheMachineIdNeverTheIdItself) {
    const std::string machine = "4c4c4544003957108052b4c04f384e32";
    const std::string id = engine::deviceIdentifierFrom(machine + "\n", kSalt);
    EXPECT_TRUE(isHex32(id)) << id;
    EXPECT_NE(id, machine);
    EXPECT_EQ(engine::deviceIdentifierFrom(machine, kSalt), id) << "the line's end does not count";
    EXPECT_NE(engine::deviceIdentifierFrom("4c4c4544003957108052b4c04f384e33", kSalt), id);
    EXPECT_NE(engine::deviceIdentifierFrom(machine, "another-game-device:"), id)
        << "another program gets another identifier";
    EXPECT_EQ(engine::deviceIdentifierFrom("", kSalt), "");
    EXPECT_EQ(engine::deviceIdentifierFrom(" \n", kSalt), "");
}

TEST(DeviceId, ThisDeviceGivesTheSameIdentifierEveryTime) {
    const std::string id = engine::deviceUniqueIdentifier(kSalt);
    EXPECT_TRUE(isHex32(id) || id == "unknown-device") << id;
    EXPECT_EQ(engine::deviceUniqueIdentifier(kSalt), id);
}

}  // namespace
