#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/OperationBinding.h"

namespace engine {
class GameObject;
class Label;
}  // namespace engine

// One board of the leaderboard screen: its best rows, each a copy of a row template with the
// labels "Rank", "Score", "Date" and "Mark" (the player's own best), stacked downward.
class LeaderboardTable : public engine::Component {
public:
    std::string leaderboard;               // the board's identifier
    std::string rowTemplate;               // content path of the row template
    float rowHeight = 40;                  // reference pixels from one row to the next
    int count = 10;                        // rows shown at most
    engine::Ref<engine::Label> emptyText;  // shown while the board has no row

    // Fills the rows from the game-services client's board.
    void refresh();
    // The rows made so far, top first; hidden ones stand for missing places.
    const std::vector<engine::Ref<engine::GameObject>>& rows() const { return rows_; }

private:
    void makeRows();

    std::vector<engine::Ref<engine::GameObject>> rows_;
};

// The game's leaderboard screen, registered with the game-services client as the screen it
// shows: fills its tables, then opens.
class LeaderboardScreen : public engine::Component {
public:
    std::vector<engine::Ref<LeaderboardTable>> tables;
    engine::OperationBinding open;  // opens the screen (its UIScreen's open)

    void show();

protected:
    void onCreate() override;
    void onDestroy() override;
};
