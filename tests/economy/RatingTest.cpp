/*
 * Plays small JSON menu scenes to check when the player is asked for a rating, how the reward is
 * paid and where the store buttons lead. Finished runs raise a count in the store until the
 * thirteenth opens the popup; rating opens the market page and pays souls after a delay. Each
 * scene load makes the managers anew while the store lives on, so a reload shows which facts were
 * saved and which belonged to the scene. Game time passes only when a test steps the engine.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "EconomyWorld.h"
#include "economy/MiscManager.h"
#include "economy/StoreLinks.h"
#include "platform/core/Reflection.h"
#include "platform/services/OpenUri.h"

using economytest::EconomyWorld;

namespace {

// Stands in for the interface: counts how often the rating popup was asked to open.
class RatePopupProbe : public engine::Component {
public:
    int opened = 0;
    void open() { ++opened; }
};
// The scene text finds the probe and its operation by these names, so they must match the spelling
// in kMenu.
const auto probeRegistration = engine::registerComponent<RatePopupProbe>("RatePopupProbe")
                                   .operation("open", &RatePopupProbe::open);

constexpr const char* kMenu = R"(
    {"name": "Popup", "components": [{"type": "RatePopupProbe"}]},
    {"name": "Economy", "components": [{"type": "EconomyManager"}]},
    {"name": "Misc", "components": [{"type": "MiscManager", "packageId": "com.example.game",
        "openRatePopup": {"target": "Popup", "component": "RatePopupProbe", "operation": "open"}}]})";

class Rating : public ::testing::Test {
protected:
    // The list of opened addresses is kept outside the world and would carry over from an earlier
    // test, so it is emptied before the menu is loaded.
    void SetUp() override {
        engine::clearOpenedUris();
        menu();
    }
    // A load of the menu scene, as leaving the game-over screen makes.
    void menu() { w.load("menu", kMenu); }
    // Looked up on every call, because a menu load replaces the object and a kept reference would
    // dangle.
    MiscManager& misc() { return w.component<MiscManager>("Misc"); }
    int prompts() { return w.component<RatePopupProbe>("Popup").opened; }
    // The fallback of -1 tells a key that was never written from a stored 0.
    int stored(const char* key) { return w.store->getInt(key, -1); }
    std::int64_t souls() { return w.component<EconomyManager>("Economy").souls; }
    void runs(int n) {
        for (int i = 0; i < n; ++i)
            misc().checkRateUs();
    }
    // Runs whole frames of 1/60 second. The added 0.5 rounds to the nearest frame, so 1.9 seconds
    // give 114 steps even if the product falls just short of 114.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i)
            w.engine->step();
    }

    EconomyWorld w;
};

TEST_F(Rating, TheThirteenthRunPromptsAndTheCountingGoesOnUntilTheMenuIsLoadedAgain) {
    runs(12);
    EXPECT_EQ(prompts(), 0);
    EXPECT_EQ(stored("rateus"), 12);
    EXPECT_EQ(stored("alreadyRated"), -1);

    runs(1);
    EXPECT_EQ(prompts(), 1);
    EXPECT_EQ(stored("rateus"), 0);
    EXPECT_EQ(stored("alreadyRated"), 1);
    EXPECT_FALSE(misc().alreadyRated) << "only the stored flag is set";

    // Retry keeps the scene: thirteen more runs prompt once more.
    runs(13);
    EXPECT_EQ(prompts(), 2);

    menu();
    EXPECT_TRUE(misc().alreadyRated);
    // Twenty runs would be enough for another prompt if they were counted. The probe is new as
    // well, so its own count starts again at 0.
    runs(20);
    EXPECT_EQ(prompts(), 0);
    EXPECT_EQ(stored("rateus"), 0) << "runs after the reload are not counted";
}

TEST_F(Rating, RatingStopsTheCountingOpensTheMarketAndPaysTwoSecondsOfGameTimeLater) {
    runs(5);
    misc().rate();
    runs(20);
    EXPECT_EQ(prompts(), 0);
    EXPECT_EQ(stored("rateus"), 5);
    ASSERT_EQ(engine::openedUris().size(), 1u);
    EXPECT_EQ(engine::openedUris().front(),
              engine::uriForThisSystem("market://details?id=com.example.game"));

    // The two waits make 114 and then 12 frames, which brackets the payment between 1.9 and 2.1
    // seconds after rate().
    seconds(1.9);
    EXPECT_EQ(souls(), 0);
    seconds(0.2);
    EXPECT_EQ(souls(), 1000);
    EXPECT_EQ(w.store->getString("souls", ""), "1000") << "the reward is saved";

    // A second visit to the popup pays again.
    misc().rate();
    seconds(2.1);
    EXPECT_EQ(souls(), 2000);
}

TEST_F(Rating, TheRewardIsLostWhenTheMenuIsLoadedWithinTheTwoSeconds) {
    misc().rate();
    seconds(1);
    menu();
    // Four seconds have now passed since rate(), well beyond the delay, so the payment is gone and
    // not merely late.
    seconds(3);
    EXPECT_EQ(souls(), 0);
    EXPECT_EQ(w.store->getString("souls", "none"), "none");
}

TEST_F(Rating, ADamagedStoredCountPromptsRatherThanOverflowing) {
    // Adding one to this value does not fit 32 bits. A count this far past the limit must lead to
    // the prompt and the reset to 0.
    w.store->setInt("rateus", std::numeric_limits<std::int32_t>::max());
    menu();
    runs(1);
    EXPECT_EQ(prompts(), 1);
    EXPECT_EQ(stored("rateus"), 0);
}

TEST(StoreLinks, BothButtonsPulseWithGameTimeAndOpenTheirOwnPages) {
    EconomyWorld w;
    w.load("menu", R"(
        {"name": "Companion", "components": [{"type": "PingPong", "packageId": "com.example.pong"}]},
        {"name": "Promoted", "components": [{"type": "TarnixLink", "icon": "Promoted/Icon",
            "packageId": "com.example.next"}],
         "children": [{"name": "Icon"}]})");
    ASSERT_TRUE(w.world.find("Companion") && w.world.find("Promoted"));
    engine::GameObject& companion = *w.world.find("Companion");
    engine::GameObject& icon = *w.world.find("Promoted")->findChild("Icon");
    // The figures fit scales that move by 0.2 per second and turn back: the companion peaks at
    // 1.15 after 0.75 seconds and is at 1 again after 1.5, while the icon peaks at 1.1 after 0.5
    // seconds and again after 1.5.
    const struct {
        double at;
        float companion, icon;
    } cases[] = {{0, 1, 1}, {0.5, 1.1f, 1.1f}, {0.75, 1.15f, 1.05f}, {1.5, 1, 1.1f}};
    double now = 0;
    for (const auto& c : cases) {
        // The small tolerance keeps rounding in the summed sixtieths from causing one frame too
        // many.
        while (now < c.at - 1e-9) {
            w.engine->step();
            now += 1.0 / 60;
        }
        w.engine->step(0);  // the scales of the frame at this game time
        EXPECT_NEAR(companion.localScale().x, c.companion, 1e-3) << c.at;
        EXPECT_NEAR(companion.localScale().z, c.companion, 1e-3) << c.at;
        EXPECT_NEAR(icon.localScale().y, c.icon, 1e-3) << c.at;
        EXPECT_EQ(icon.localScale().z, 1) << c.at;
    }
    engine::clearOpenedUris();
    w.component<PingPong>("Companion").GoStorePage();
    w.component<TarnixLink>("Promoted").OnClick();
    EXPECT_EQ(engine::openedUris(),
              (std::vector<std::string>{
                  engine::uriForThisSystem("market://details?id=com.example.pong"),
                  engine::uriForThisSystem("market://details?id=com.example.next")}));
}

}  // namespace
