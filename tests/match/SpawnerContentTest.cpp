/*
 * Checks that loading a fight scene fails with a clear message when a spawner's enemy template is
 * absent or has no fighter. One temporary folder is changed step by step, from a missing template
 * to an unfit one to a good one, and the scene is loaded anew after each change.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/resources/ContentError.h"
#include "support/TempContent.h"

namespace {

using testsupport::TempContent;

// The right spawner is the second child, which gives the children/1 in the error path expected
// below.
const char* kSpawners = R"({"objects": [{"name": "GameMode", "children": [
    {"name": "Left", "components": [{"type": "NpcGenerator", "side": 1}]},
    {"name": "Right", "components": [{"type": "NpcGenerator", "side": -1}]}]}]})";
const char* kEnemy = R"({"name": "Enemy", "components": [{"type": "CharacterController"}]})";

// Returns the message of a content error, or an empty text when the scene loads. Each call builds
// a new engine, so it reads the files as they are now. An exception of another type passes through
// and fails the test.
std::string loadError(const TempContent& content) {
    engine::EngineSettings s;
    s.contentRoot = content.root();
    engine::Engine engine(s);
    try {
        engine.world().loadSceneNow("scenes/fight");
    } catch (const engine::ContentError& e) {
        return e.what();
    }
    return "";
}

// A spawner without its template would make nothing, and the run would wait for a wave that
// never comes: the scene is refused when it is read.
TEST(SpawnerContent, AMissingOrFighterlessEnemyTemplateIsRefusedAtLoad) {
    TempContent content;
    content.write("scenes/fight.json", kSpawners);
    // Only the left side's template exists at first, so the error has to name the right one.
    content.write("Prefabs/Character1.json", kEnemy);
    EXPECT_NE(
        loadError(content).find("fight.json: /objects/0/children/1/components/0: no enemy "
                                "template \"Prefabs/Character-1\" for the spawner of side -1"),
        std::string::npos)
        << loadError(content);

    content.write("Prefabs/Character-1.json", R"({"name": "Enemy"})");
    EXPECT_NE(loadError(content).find("\"Prefabs/Character-1\" has no CharacterController"),
              std::string::npos)
        << loadError(content);

    content.write("Prefabs/Character-1.json", kEnemy);
    EXPECT_EQ(loadError(content), "");
}

}  // namespace
