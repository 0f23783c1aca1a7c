/*
 * Shows the leaderboards in two steps: the device's own scores at once, then the server's boards
 * if they all arrive. LeaderboardScreen::show refreshes its tables, sets the source line, opens
 * the screen and starts one request for each table. The answers gather in a shared record, and the
 * last one to come in decides whether the tables switch to the global rows. LeaderboardTable makes
 * its row objects on the first fill and reuses them for both kinds of board.
 */
#include "economy/LeaderboardScreen.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "economy/HTTPManager.h"
#include "economy/SocialManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Warn.h"
#include "platform/net/HttpClient.h"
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
                                    .field("sourcePlace", &LeaderboardScreen::sourcePlace)
                                    .field("sourceOffset", &LeaderboardScreen::sourceOffset)
                                    .operation("show", &LeaderboardScreen::show);

// A template without the named child, or a child without a label, just goes without that text.
void setText(engine::GameObject& row, const char* child, const std::string& text) {
    engine::GameObject* o = row.findChild(child);
    if (engine::Label* label = o ? o->getComponent<engine::Label>() : nullptr) label->setText(text);
}

void setLabel(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (engine::Label* l = label.get()) l->setText(text);
}

// The gold of the game's captions.
constexpr engine::Color kNoteColor{1.0f, 0.816f, 0.251f, 1.0f};

// A copy of `model`, `down` reference pixels below it, made when first needed rather than
// authored: the menu keeps the objects and labels it always had until the screen opens.
engine::Ref<engine::Label> makeNote(engine::World& world, const engine::Label* model, float down,
                                    float fontSize) {
    // Without a model there is no note; setLabel skips the empty handle, so callers need no check
    // of their own.
    if (!model) return {};
    // The copy shares the model's parent, so lowering its anchored position moves it relative to
    // the model.
    engine::GameObject& copy = world.instantiate(model->gameObject(), model->gameObject().parent());
    if (auto* rect = copy.getComponent<engine::UiRect>()) rect->anchoredPosition.y -= down;
    engine::Label* label = copy.getComponent<engine::Label>();
    if (!label) return {};
    label->fontSize = fontSize;
    label->bold = true;
    label->color = kNoteColor;
    // The model may be hidden at this moment, as the empty board's line is while there are rows,
    // and the note has to show regardless.
    copy.setActive(true);
    return engine::Ref<engine::Label>(label);
}

}  // namespace

// Makes the rows once: a later change of `count` or `rowHeight` has no effect on rows that exist.
// If the template is not found, `rows_` stays empty, so the next fill tries again and warns again.
void LeaderboardTable::makeRows() {
    if (!rows_.empty() || count <= 0) return;
    engine::GameObject* row = world().loadTemplate(rowTemplate);
    if (!row) {
        engine::warn("LeaderboardTable", "no row template \"" + rowTemplate + "\"");
        return;
    }
    for (int i = 0; i < count; ++i) {
        engine::GameObject& copy = world().instantiate(*row, &gameObject());
        // Offsets count from the template's own position: with a rowHeight of 40, row 0 stays
        // there and row 3 sits 120 lower.
        if (auto* rect = copy.getComponent<engine::UiRect>())
            rect->anchoredPosition.y -= rowHeight * static_cast<float>(i);
        rows_.emplace_back(&copy);
    }
    // Under the last row: the empty board's line sits near the top of the rows.
    const engine::Label* model = emptyText.get();
    // With 10 rows of 40 the note lies 10 * 40 - 40 = 360 below the empty board's line.
    rankNote_ = makeNote(world(), model, rowHeight * static_cast<float>(count) - 40, 24);
}

// Writes the entries into the rows from the top and hides the rest. Entries beyond the rows made
// are not shown, and the empty line depends on the entries alone, not on whether rows could be
// made.
void LeaderboardTable::fill(const std::vector<Row>& entries) {
    makeRows();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        engine::GameObject* row = rows_[i].get();
        if (!row) continue;
        // With 3 entries and 10 rows, rows 0 to 2 are shown and 3 to 9 hidden; the hidden ones
        // keep their old texts until a later fill reuses them.
        row->setActive(i < entries.size());
        if (i >= entries.size()) continue;
        const Row& e = entries[i];
        setText(*row, "Rank", std::to_string(e.rank));
        setText(*row, "Score", std::to_string(e.value));
        setText(*row, "Date", e.detail);
        setText(*row, "Mark", e.mine ? "YOUR BEST" : "");
    }
    if (engine::Label* empty = emptyText.get()) empty->gameObject().setActive(entries.empty());
}

void LeaderboardTable::refresh() {
    std::vector<Row> entries;
    if (world().hasServices()) {
        for (engine::LeaderboardEntry& e : world().services().loadScores(leaderboard, count))
            entries.push_back({e.rank, e.score, std::move(e.date), e.playersBest});
    }
    fill(entries);
    // Comes after fill, which makes the note on first use. Clearing it keeps a global rank from an
    // earlier opening from standing under the device's scores.
    setLabel(rankNote_, "");
}

void LeaderboardTable::showGlobal(const GlobalBoard& board) {
    std::vector<Row> entries;
    for (const GlobalRow& r : board.rows) {
        // The limit is applied here as well, so a reply with more rows than were asked for is cut
        // to `count`.
        if (static_cast<int>(entries.size()) >= count) break;
        entries.push_back({r.rank, r.value, "#" + r.player, r.you});
    }
    fill(entries);
    // A rank of 42 with a value of 1300 reads "YOUR RANK: 42 (1300)".
    setLabel(rankNote_, board.you ? "YOUR RANK: " + std::to_string(board.you->rank) + " (" +
                                        std::to_string(board.you->value) + ")"
                                  : "NO RUN OF YOURS YET");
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

// The tables are filled before the screen opens, so it has the device's scores to show while the
// server is asked, and keeps them if no usable answer comes.
void LeaderboardScreen::show() {
    for (const engine::Ref<LeaderboardTable>& t : tables) {
        if (LeaderboardTable* table = t.get()) table->refresh();
    }
    const HTTPManager* http = HTTPManager::instance.get();
    std::string base = http ? http->serverBase() : std::string();
    say(base.empty() ? kDeviceText : kAskingText);
    open.invoke();
    // `http` cannot be null here, because only an existing manager yields a base that is not
    // empty.
    if (!base.empty()) askServer(base, http->installation());
}

// Sends one request for each live table and waits for all the answers before it changes anything
// on the screen. Each call has its own Answers, so replies to an earlier opening are not counted
// with those of a later one.
void LeaderboardScreen::askServer(const std::string& base, const std::string& installation) {
    HTTPManager* http = HTTPManager::instance.get();
    const SocialManager* social = SocialManager::instance.get();
    const std::string scoreBoard = social ? social->leaderboard_score : std::string();
    struct Answers {
        std::vector<engine::Ref<LeaderboardTable>> tables;
        std::vector<std::optional<GlobalBoard>> boards;
        std::size_t arrived = 0;
    };
    // Shared by the callbacks, which run after this function has returned; the last of them to go
    // releases it.
    auto answers = std::make_shared<Answers>();
    for (const engine::Ref<LeaderboardTable>& t : tables) {
        if (t.get()) answers->tables.push_back(t);
    }
    // Sized before the first request, since the callbacks write by index and compare the number
    // arrived with this size.
    answers->boards.resize(answers->tables.size());
    const engine::Ref<LeaderboardScreen> self(this);
    for (std::size_t i = 0; i < answers->tables.size(); ++i) {
        const LeaderboardTable& table = *answers->tables[i].get();
        // The table whose identifier equals the social manager's score board asks for the scores;
        // the others ask for the kills.
        const std::string address =
            globalBoardAddress(base, table.leaderboard == scoreBoard, installation, table.count);
        http->fetch(address, [answers, self, i](const engine::HttpRequest& request) {
            // A failed request or an unreadable body leaves this slot empty but still counts as
            // arrived below, so one failure cannot hold up the decision.
            if (request.status() == engine::HttpRequest::Status::Succeeded)
                answers->boards[i] = readGlobalBoard(request.body());
            // With two tables the first answer makes this 1 < 2 and returns; the second makes it 2
            // and goes on, in whichever order they come.
            if (++answers->arrived < answers->boards.size()) return;
            // The requests belong to the HTTP manager, not to this screen, so the screen may be
            // gone by now.
            LeaderboardScreen* screen = self.get();
            if (!screen) return;
            // Both boards or neither: a screen half worldwide and half local would say neither.
            for (const auto& b : answers->boards) {
                if (!b) return screen->say(kNoAnswerText);
            }
            for (std::size_t k = 0; k < answers->tables.size(); ++k) {
                // Looked up again, because a table may have been destroyed since the request was
                // sent.
                if (LeaderboardTable* t = answers->tables[k].get())
                    t->showGlobal(*answers->boards[k]);
            }
            screen->say(kGlobalText);
        });
    }
}

std::string LeaderboardTable::rankLine() const {
    const engine::Label* l = rankNote_.get();
    return l ? l->text : std::string();
}

std::string LeaderboardScreen::sourceLine() const {
    const engine::Label* l = sourceNote_.get();
    return l ? l->text : std::string();
}

void LeaderboardScreen::say(const char* text) {
    // Made once and then only rewritten. While `sourcePlace` is unset no note can be made, and
    // each call tries again.
    if (!sourceNote_.get()) {
        sourceNote_ = makeNote(world(), sourcePlace.get(), sourceOffset, 18);
    }
    setLabel(sourceNote_, text);
}
