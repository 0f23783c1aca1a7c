#pragma once

#include <string>
#include <vector>

#include "economy/GameServer.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/OperationBinding.h"

namespace engine {
class GameObject;
class Label;
}  // namespace engine

// One board of the leaderboard screen: its best rows, each a copy of a row template with the
// labels "Rank", "Score", "Date" and "Mark" (the player's own best), stacked downward. The
// device's board shows each row's day; the global board shows in its place the tag of the
// installation that holds it, and under the rows this installation's own rank.
class LeaderboardTable : public engine::Component {
public:
    std::string leaderboard;               // the board's identifier
    std::string rowTemplate;               // content path of the row template
    float rowHeight = 40;                  // reference pixels from one row to the next
    int count = 10;                        // rows shown at most
    engine::Ref<engine::Label> emptyText;  // shown while the board has no row

    // Fills the rows from the game-services client's board.
    void refresh();
    // Fills the rows from the game server's board.
    void showGlobal(const GlobalBoard& board);
    // The rows made so far, top first; hidden ones stand for missing places.
    const std::vector<engine::Ref<engine::GameObject>>& rows() const { return rows_; }
    // The line under the rows (the player's global rank), empty until it says something.
    std::string rankLine() const;

private:
    void makeRows();
    struct Row {
        std::int64_t rank;
        std::int64_t value;
        std::string detail;  // the day, or the holder's tag
        bool mine;
    };
    void fill(const std::vector<Row>& rows);
    engine::Ref<engine::Label> rankNote_;

    std::vector<engine::Ref<engine::GameObject>> rows_;
};

// The game's leaderboard screen, registered with the game-services client as the screen it
// shows: fills its tables with the device's boards and opens; where there is a game server, it
// asks for the global boards at once and shows them in their place when they come. Its source
// line says which the player is looking at.
class LeaderboardScreen : public engine::Component {
public:
    static constexpr const char* kDeviceText = "ON THIS DEVICE";
    static constexpr const char* kAskingText = "ON THIS DEVICE - ASKING THE SERVER";
    static constexpr const char* kNoAnswerText = "ON THIS DEVICE - THE SERVER DID NOT ANSWER";
    static constexpr const char* kGlobalText = "WORLDWIDE";

    std::vector<engine::Ref<LeaderboardTable>> tables;
    engine::OperationBinding open;  // opens the screen (its UIScreen's open)
    // The line that says which boards are shown: a smaller copy of the `sourcePlace` label (the
    // title), `sourceOffset` reference pixels below it, made when the screen first says it.
    engine::Ref<engine::Label> sourcePlace;
    float sourceOffset = 60;

    void show();
    // What the source line says, empty before the screen first opened.
    std::string sourceLine() const;

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    void askServer(const std::string& base, const std::string& installation);
    void say(const char* text);
    engine::Ref<engine::Label> sourceNote_;
};
