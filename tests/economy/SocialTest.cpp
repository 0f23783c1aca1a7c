/*
 * Follows scores from a finished run through the game services to the leaderboard screen. The
 * first frame of the first menu load signs the player in, and later reports reach the boards only
 * while signed in. Opening the leaderboards fills the table from the board and opens the screen
 * through a named operation. A static flag on the manager, shared by all worlds in the process,
 * decides whether a menu signs in, so each test must set it before loading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EconomyWorld.h"
#include "economy/LeaderboardScreen.h"
#include "economy/SocialManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Label.h"

using economytest::EconomyWorld;

namespace {

// Stands in for the leaderboard screen's UIScreen: counts how often it was asked to open.
class ScreenProbe : public engine::Component {
public:
    int opened = 0;
    void open() { ++opened; }
};
const auto probeRegistration =
    engine::registerComponent<ScreenProbe>("ScreenProbe").operation("open", &ScreenProbe::open);

// The child names are the ones shown() looks up, so a renamed part would make it dereference null.
constexpr const char* kRow = R"({"name": "Row", "components": [{"type": "UiRect"}], "children": [
    {"name": "Rank", "components": [{"type": "Label"}]},
    {"name": "Score", "components": [{"type": "Label"}]},
    {"name": "Date", "components": [{"type": "Label"}]},
    {"name": "Mark", "components": [{"type": "Label"}]}]})";

// The screen object carries both the opener and the probe, so its open operation points back at
// the object itself. A count of 3 limits the table to three rows however many scores the board
// holds.
constexpr const char* kMenu = R"(
    {"name": "Social", "components": [{"type": "SocialManager",
        "leaderboard_score": "score", "leaderboard_minion_kills": "kills"}]},
    {"name": "Screen", "components": [{"type": "ScreenProbe"},
        {"type": "LeaderboardScreen", "tables": ["Scores"],
         "open": {"target": "Screen", "component": "ScreenProbe", "operation": "open"}}]},
    {"name": "Scores", "components": [{"type": "UiRect"}, {"type": "LeaderboardTable",
        "leaderboard": "score", "rowTemplate": "Prefabs/Row", "rowHeight": 40, "count": 3,
        "emptyText": "Empty"}]},
    {"name": "Empty", "components": [{"type": "Label", "text": "No scores yet"}]})";

class Social : public ::testing::Test {
protected:
    // The flag must be reset before menu(), since an earlier test has left it false and the first
    // frame would then skip the sign-in.
    void SetUp() override {
        SocialManager::isFistRun = true;  // a new launch of the game
        w.content.write("Prefabs/Row.json", kRow);
        menu();
    }
    // A load of the menu scene; its first frame is where the sign-in happens.
    void menu() {
        w.load("menu", kMenu);
        w.engine->step();
    }
    SocialManager& social() { return w.component<SocialManager>("Social"); }
    // Gives up to ten scores in the order the services return them, which is best first.
    std::vector<std::int64_t> board(const char* id) {
        std::vector<std::int64_t> out;
        for (const auto& e : w.services.loadScores(id, 10))
            out.push_back(e.score);
        return out;
    }
    // What the table's rows show, one text per shown row: rank, score, date and mark.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (const auto& r : w.component<LeaderboardTable>("Scores").rows()) {
            // Empty slots and hidden rows are passed over, so only what a player would see is
            // compared.
            if (!r || !r->activeSelf()) continue;
            std::string line;
            // Each part is followed by a bar, even when its label is empty, so a row without a
            // mark ends in two bars.
            for (const char* part : {"Rank", "Score", "Date", "Mark"})
                line += r->findChild(part)->getComponent<engine::Label>()->text + "|";
            out.push_back(line);
        }
        return out;
    }

    EconomyWorld w;
};

TEST_F(Social, OneSignInPerProgramRunWhateverTheMenuReloads) {
    EXPECT_TRUE(w.services.isAuthenticated());
    menu();
    menu();
    // Three menu loads have happened by now, one in SetUp and two here, yet only the first signed
    // in.
    EXPECT_EQ(w.services.signInAttempts(), 1);
    EXPECT_FALSE(SocialManager::isFistRun);
}

TEST_F(Social, ARunEndedSignedOutIsNeverReportedAndScoresOfZeroAreReported) {
    EconomyWorld other;  // another launch, whose sign-in has not happened
    // With the flag down, this world's menu leaves the player signed out. The run is reported
    // first and the sign-in done by hand afterwards, so a score that had been queued would turn up
    // on the board.
    SocialManager::isFistRun = false;
    other.load("menu", kMenu);
    other.engine->step();
    other.component<SocialManager>("Social").reportRun(40, 6);
    other.services.start();
    other.services.authenticate({});
    EXPECT_TRUE(other.services.loadScores("score", 10).empty()) << "nothing held back";

    social().reportRun(0, 0);
    social().reportRun(25, 3);
    // The 0 was reported first but stands last, because the board is ordered by score.
    EXPECT_EQ(board("score"), (std::vector<std::int64_t>{25, 0}));
    EXPECT_EQ(board("kills"), (std::vector<std::int64_t>{3, 0}));
}

TEST_F(Social, TheScreenShowsTheBoardsBestRowsWithTheirDaysAndMarksThePlayersBest) {
    engine::GameObject& empty = *w.world.find("Empty");
    social().OpenLeaderboards();
    EXPECT_EQ(w.component<ScreenProbe>("Screen").opened, 1);
    // The first opening finds an empty board, so no row is shown and the empty text takes their
    // place.
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(empty.activeSelf());

    // The best three of these are 80, 80 and 12. Of the two equal scores only the row ranked first
    // carries the mark.
    for (int score : {5, 80, 12, 80, 1})
        social().reportRun(score, 1);
    social().OpenLeaderboards();
    const std::string today = w.services.loadScores("score", 1).front().date;
    ASSERT_EQ(today.size(), 10u);
    EXPECT_EQ(shown(), (std::vector<std::string>{"1|80|" + today + "|YOUR BEST|",
                                                 "2|80|" + today + "||", "3|12|" + today + "||"}));
    EXPECT_FALSE(empty.activeSelf());
    EXPECT_EQ(w.component<LeaderboardTable>("Scores").rows().size(), 3u) << "rows are made once";
}

TEST_F(Social, AReloadedMenuBringsItsOwnScreenAndTheOldOneIsNeverReached) {
    menu();
    social().OpenLeaderboards();
    // The new probe has counted exactly one opening, so the request went to the screen of the
    // latest menu.
    EXPECT_EQ(w.component<ScreenProbe>("Screen").opened, 1);
    // A scene without the screen: the client must not reach the destroyed one.
    w.load("empty", R"({"name": "Nothing"})");
    w.engine->step();
    // The services belong to the world and outlive the scene, so this call would still go to the
    // old screen if it had stayed attached. Getting past it without a crash is the whole check.
    w.services.showLeaderboards();
    SUCCEED();
}

}  // namespace
