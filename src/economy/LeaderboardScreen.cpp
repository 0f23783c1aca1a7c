/*
 * Fills score tables from the game services and then opens the screen that shows them.
 * LeaderboardScreen registers a callback with the services when it is created and withdraws it
 * when destroyed; its show refreshes each table, and a table makes its rows on the first refresh
 * and reuses them afterwards.
 */
#include "economy/LeaderboardScreen.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Warn.h"
#include "platform/services/GameServices.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"

namespace {

const auto tableRegistration = engine::registerComponent<LeaderboardTable>("LeaderboardTable")
                                   .field("leaderboard", &LeaderboardTable::leaderboard)
                                   .field("rowTemplate", &LeaderboardTable::rowTemplate)
                                   .field("rowHeight", &LeaderboardTable::rowHeight)
                                   .field("count", &LeaderboardTable::count)
                                   .field("emptyText", &LeaderboardTable::emptyText);

const auto screenRegistration = engine::registerComponent<LeaderboardScreen>("LeaderboardScreen")
                                    .field("tables", &LeaderboardScreen::tables)
                                    .field("open", &LeaderboardScreen::open)
                                    .operation("show", &LeaderboardScreen::show);

// A row template may lack any of the named children, or the label on one; that text is then
// skipped.
void setText(engine::GameObject& row, const char* child, const std::string& text) {
    engine::GameObject* o = row.findChild(child);
    if (engine::Label* label = o ? o->getComponent<engine::Label>() : nullptr) label->setText(text);
}

}  // namespace

void LeaderboardTable::makeRows() {
    // Rows are made once. After a missing template the list is still empty, so the next refresh
    // tries again and warns again.
    if (!rows_.empty() || count <= 0) return;
    engine::GameObject* row = world().loadTemplate(rowTemplate);
    if (!row) {
        engine::warn("LeaderboardTable", "no row template \"" + rowTemplate + "\"");
        return;
    }
    for (int i = 0; i < count; ++i) {
        engine::GameObject& copy = world().instantiate(*row, &gameObject());
        // Rows run downwards from the template's own position: with y at -10 and a height of 40,
        // the third row lands at -90.
        if (auto* rect = copy.getComponent<engine::UiRect>())
            rect->anchoredPosition.y -= rowHeight * static_cast<float>(i);
        rows_.emplace_back(&copy);
    }
}

void LeaderboardTable::refresh() {
    makeRows();
    std::vector<engine::LeaderboardEntry> entries;
    // Without services the list stays empty, which hides the rows and shows the empty text.
    if (world().hasServices()) entries = world().services().loadScores(leaderboard, count);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        engine::GameObject* row = rows_[i].get();
        // Rows are held by handle, so one that has been destroyed is passed over.
        if (!row) continue;
        // With 10 rows and 3 entries, rows 0 to 2 are shown and 3 to 9 hidden. Setting this on
        // each refresh brings a hidden row back when more scores arrive.
        row->setActive(i < entries.size());
        if (i >= entries.size()) continue;
        const engine::LeaderboardEntry& e = entries[i];
        setText(*row, "Rank", std::to_string(e.rank));
        setText(*row, "Score", std::to_string(e.score));
        setText(*row, "Date", e.date);
        setText(*row, "Mark", e.playersBest ? "YOUR BEST" : "");
    }
    if (engine::Label* empty = emptyText.get()) empty->gameObject().setActive(entries.empty());
}

void LeaderboardScreen::onCreate() {
    if (!world().hasServices()) return;
    // The client lives on after this scene; the weak handle keeps a reload from reaching a
    // destroyed screen.
    world().services().setLeaderboardScreen(this, [self = engine::Ref<LeaderboardScreen>(this)] {
        if (LeaderboardScreen* s = self.get()) s->show();
    });
}

void LeaderboardScreen::onDestroy() {
    if (world().hasServices()) world().services().clearLeaderboardScreen(this);
}

void LeaderboardScreen::show() {
    // The tables are filled before the open event fires, so its listeners find the current scores
    // in place.
    for (const engine::Ref<LeaderboardTable>& t : tables) {
        if (LeaderboardTable* table = t.get()) table->refresh();
    }
    open.invoke();
}
