#pragma once

#include <cstdint>
#include <string>

#include "economy/GameServer.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/time/Sequence.h"

// Signs the player in to the game-services client once per program run, reports a finished
// run's two figures and opens the leaderboard screen. Where there is a game server, each finished
// run is also queued in the save for it and sent whenever the server answers (at every load of
// the menu and at every run's end), each report once.
class SocialManager : public engine::Component {
public:
    // The newest manager created.
    static engine::Ref<SocialManager> instance;
    // True until the first manager of the program run has started the sign-in; scene loads keep
    // it.
    static bool isFistRun;

    // The identifiers of the score board and of the ordinary-kills board.
    std::string leaderboard_score;
    std::string leaderboard_minion_kills;

    void OpenLeaderboards();
    // Reports a finished run's score and ordinary kills, if the player is signed in; a run that
    // ends signed out is never reported.
    void reportRun(std::int32_t score, std::int32_t minionKills, const RunSummary& summary = {});
    // Starts sending the queued reports, oldest first, unless a send is under way; it stops at
    // the first that the server does not settle (no answer, a busy or failing server).
    void sendQueuedReports();

protected:
    void onCreate() override;
    void onFirstFrame() override;

private:
    engine::Sequence sendReports(std::string base, std::string installation);
    bool sending_ = false;
};
