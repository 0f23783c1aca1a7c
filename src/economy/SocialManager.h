#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

// Signs the player in to the game-services client once per program run, reports a finished
// run's two figures and opens the leaderboard screen.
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
    void reportRun(std::int32_t score, std::int32_t minionKills);

protected:
    void onCreate() override;
    void onFirstFrame() override;
};
