#include "economy/SocialManager.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "economy/HTTPManager.h"
#include "economy/ScoreQueue.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/net/HttpClient.h"
#include "platform/prefs/Prefs.h"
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
    sendQueuedReports();
    if (!isFistRun) return;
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

void SocialManager::reportRun(std::int32_t score, std::int32_t minionKills,
                              const RunSummary& summary) {
    if (world().hasServices()) {
        engine::GameServices& services = world().services();
        if (services.isAuthenticated()) {
            services.reportScore(score, leaderboard_score, [](bool) {});
            services.reportScore(minionKills, leaderboard_minion_kills, [](bool) {});
        }
    }
    const HTTPManager* http = HTTPManager::instance.get();
    if (!http || !world().hasPrefs() || http->serverBase().empty()) return;
    // Queued before it is sent, in the run end's own save: a kill of the game at any moment
    // leaves the report either waiting in the save or with the server, and its key makes the
    // server keep it once even when both hold it.
    std::vector<QueuedReport> queue = loadScoreQueue(world().prefs());
    queue.push_back({newReportKey(), score, minionKills, summary});
    saveScoreQueue(world().prefs(), queue);
    sendQueuedReports();
}

void SocialManager::sendQueuedReports() {
    const HTTPManager* http = HTTPManager::instance.get();
    if (sending_ || !http || !world().hasPrefs()) return;
    std::string base = http->serverBase();
    if (base.empty() || loadScoreQueue(world().prefs()).empty()) return;
    startSequence("sendReports", sendReports(std::move(base), http->installation()));
}

engine::Sequence SocialManager::sendReports(std::string base, std::string installation) {
    sending_ = true;
    for (;;) {
        const std::vector<QueuedReport> queue = loadScoreQueue(world().prefs());
        if (queue.empty()) break;
        const QueuedReport report = queue.front();
        const std::shared_ptr<const engine::HttpRequest> request =
            world().http().postJson(runReportAddress(base), runReportBody(report, installation));
        // Named rather than a temporary of the co_await (GCC 12, see HTTPManager).
        const std::function<bool()> finished = [request] { return request->done(); };
        co_await engine::until(finished);
        if (!reportSettled(request->httpStatus())) break;
        std::vector<QueuedReport> left = loadScoreQueue(world().prefs());
        std::erase_if(left, [&](const QueuedReport& r) { return r.key == report.key; });
        saveScoreQueue(world().prefs(), left);
    }
    sending_ = false;
}
