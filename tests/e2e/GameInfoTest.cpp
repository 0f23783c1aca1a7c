#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/GameInfo.h"
#include "platform/prefs/Prefs.h"

namespace {

// Players keep their saves from one version to the next: where they live follows from the game's
// record, so its values are pinned here.
TEST(GameInfo, SavesStayWhereTheyWere) {
    const engine::AppInfo app = sidestrike::gameInfo();
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string kept = old ? old : "";
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    const std::filesystem::path file = engine::Prefs::defaultFile(app.saveFolder);
    if (old)
        setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(file, std::filesystem::path("/xdg/data/sidestrike/prefs.sqlite"));
    EXPECT_EQ(app.name, "sidestrike") << "messages begin \"sidestrike: \"";
    EXPECT_EQ(app.scenes, (std::vector<std::string>{"scenes/menu", "scenes/fight"}));
}

}  // namespace
