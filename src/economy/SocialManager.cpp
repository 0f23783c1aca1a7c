/*
 * Connects the game to the game-services client: the first manager to reach its first frame starts
 * the client and asks for sign-in, and later calls report scores or open the boards. Each path
 * first checks that the world has services, so without them the calls do nothing.
 */
#include "economy/SocialManager.h"

#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/services/GameServices.h"

engine::Ref<SocialManager> SocialManager::instance;
bool SocialManager::isFistRun = true;

namespace {

const auto registration =
    engine::registerComponent<SocialManager>("SocialManager")
        .field("leaderboard_score", &SocialManager::leaderboard_score)
        .field("leaderboard_minion_kills", &SocialManager::leaderboard_minion_kills)
        .operation("OpenLeaderboards", &SocialManager::OpenLeaderboards);

}  // namespace

void SocialManager::onCreate() {
    engine::claimNewestInstance(instance, this);
}

void SocialManager::onFirstFrame() {
    if (!isFistRun) return;
    // Cleared before the services check, so a first run without services also uses up the single
    // attempt.
    isFistRun = false;
    if (!world().hasServices()) return;
    engine::GameServices& services = world().services();
    services.start();
    // A refused sign-in leaves the player signed out until the next program run.
    services.authenticate([](bool) {});
}

void SocialManager::OpenLeaderboards() {
    if (world().hasServices()) world().services().showLeaderboards();
}

void SocialManager::reportRun(std::int32_t score, std::int32_t minionKills) {
    if (!world().hasServices()) return;
    engine::GameServices& services = world().services();
    // Sign-in answers through a callback, so a run may end before it has succeeded; nothing is
    // queued for later.
    if (!services.isAuthenticated()) return;
    services.reportScore(score, leaderboard_score, [](bool) {});
    services.reportScore(minionKills, leaderboard_minion_kills, [](bool) {});
}
