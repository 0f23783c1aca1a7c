/*
 * Reads one short weapon text twice through DefinitionFile and checks where a bad number is
 * reported. The caller picks out a line by its key word and hands the text after it to readNumber.
 * Both passes append to one problems list, which ends with two equal entries, while the
 * WarningCapture, opened before the first pass, holds a single warning.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/DefinitionLines.h"
#include "platform/log/Warn.h"

namespace {

// A file read twice lists its problem each time, for the content check, but warns about it once.
TEST(DefinitionLines, AnUnreadableLineWarnsOnceNamingTheFileAndLine) {
    engine::WarningCapture warnings;
    const std::string text = "Name: Dagger\nU1: nine\nIndex: 2\n";
    std::vector<std::string> problems;
    for (int reading = 0; reading < 2; ++reading) {
        DefinitionFile file(text, "Weapons/Definitions/Weapons/Dagger", problems);
        // The text holds no 4, so finding 4 afterwards shows that a failed read keeps the old
        // value.
        float range = 4;
        int index = 0;
        for (const DefinitionLine& line : file.lines()) {
            if (line.text.starts_with("U1: "))
                file.readNumber(range, line.text.substr(4), line, "U1:");
            if (line.text.starts_with("Index: "))
                file.readNumber(index, line.text.substr(7), line, "Index:");
        }
        EXPECT_FLOAT_EQ(range, 4) << "the unreadable line counts as absent";
        EXPECT_EQ(index, 2);
    }
    const std::string expected =
        "Weapons/Definitions/Weapons/Dagger:2: \"U1:\" wants a number, not \"nine\"; the line is "
        "left out";
    EXPECT_EQ(problems, std::vector<std::string>(2, expected));
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].message, expected);
    EXPECT_EQ(warnings.warnings()[0].where, "Weapons/Definitions/Weapons/Dagger");
}

}  // namespace
