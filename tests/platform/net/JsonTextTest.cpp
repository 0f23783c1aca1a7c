/*
 * Checks that JSON parsing gives no value for bad or too deeply nested text, and that percent
 * encoding leaves just the unreserved characters alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/net/JsonText.h"
#include "platform/net/PercentEncode.h"

namespace {

TEST(JsonText, ReadsJsonAndRefusesBadOrDeepText) {
    EXPECT_EQ(engine::parseJsonText(R"({"a": [1, {"b": "]]]"}]})")->at("a")[1]["b"], "]]]");
    // A parsed null is a result that holds null, unlike the empty result of a failure.
    EXPECT_TRUE(engine::parseJsonText("null")->is_null());
    EXPECT_FALSE(engine::parseJsonText(""));
    EXPECT_FALSE(engine::parseJsonText("{\"a\": 1"));
    EXPECT_FALSE(engine::parseJsonText("<html>"));
    // Depth 3 gives "[[[]]]".
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(engine::parseJsonText(nested(engine::kMaxJsonDepth)));
    EXPECT_FALSE(engine::parseJsonText(nested(engine::kMaxJsonDepth + 1)));
    EXPECT_FALSE(engine::parseJsonText(nested(10000)));
    EXPECT_FALSE(engine::parseJsonText(std::string(10000, '{'))) << "unclosed, and deep";
    // Brackets inside texts, escaped quotes among them, do not count.
    EXPECT_TRUE(engine::parseJsonText("[\"\\\"" + std::string(100, '[') + "\"]"));
}

TEST(PercentEncode, OnlyUnreservedBytesStayAsTheyAre) {
    EXPECT_EQ(engine::percentEncode("&x=1 #"), "%26x%3D1%20%23");
    EXPECT_EQ(engine::percentEncode("aZ09-._~"), "aZ09-._~");
    // Encoding goes byte by byte, so the two UTF-8 bytes of one letter become two escapes, in
    // upper-case hex.
    EXPECT_EQ(engine::percentEncode("/?%\xc3\xa9"), "%2F%3F%25%C3%A9");
}

}  // namespace
