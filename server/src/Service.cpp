/*
 * Connects the HTTP routes to the store, the pseudonyms, the clock and the two rate limiters. A
 * request first spends from its address's bucket, before any routing; a handler then checks its
 * parameters, spends from the installation's bucket and only then reaches the clock or the store.
 * Installations are turned into pseudonyms before they serve as limiter or store keys. The
 * handlers installed on the HTTP server point back to this Service, so it must outlive their use.
 */
#include "Service.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "Plausibility.h"
#include "RunReport.h"

namespace server {

namespace {

using nlohmann::json;

void answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& why) {
    answer(res, status, {{"error", why}});
}

// The routes as the log names them: a request's own path may carry anything.
std::string routeOf(const httplib::Request& req) {
    if (req.path == "/health" || req.path == "/brakk/ws/setup.php" || req.path == "/v1/runs" ||
        req.path == "/v1/boards/score" || req.path == "/v1/boards/kills")
        return req.path;
    return "(other)";
}

}  // namespace

// The settings are copied, while the clock and the limiters take their values once, here; changing
// the caller's Settings afterwards has no effect.
Service::Service(const Settings& settings, std::unique_ptr<Store> store, std::string salt)
    : settings_(settings),
      store_(std::move(store)),
      names_(std::move(salt)),
      clock_(settings.fixedTime, settings.dayStep),
      perAddress_(settings.perAddressPerMinute),
      perInstallation_(settings.perInstallationPerMinute) {}

void Service::install(httplib::Server& http) {
    http.set_payload_max_length(kMaxBodyBytes);
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_keep_alive_timeout(2);
    // Small answers go out at once rather than waiting on the client's delayed ACK (40 ms).
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(100);
    // Copied into a local so that the factory below holds the number itself and not a pointer to
    // this Service.
    const int threads = settings_.threads;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };

    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // The bucket is keyed by the shortened pseudonym, the same name the log prints, so a 429
        // can be matched to its client's other lines.
        if (perAddress_.allow(names_.address(req.remote_addr)))
            return httplib::Server::HandlerResponse::Unhandled;
        refuse(res, 429, "too many requests from this address");
        // Handled ends the request here, so no route runs and no installation's bucket is touched.
        return httplib::Server::HandlerResponse::Handled;
    });
    if (!settings_.quiet) {
        http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            // Neither the address nor the query (which holds the installation) in the clear.
            std::fprintf(stderr, "%s %s %s %d\n", names_.address(req.remote_addr).c_str(),
                         req.method.c_str(), routeOf(req).c_str(), res.status);
        });
    }
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // httplib also comes here for refusals the handlers made themselves; the test keeps their
        // reason and gives a body only to answers that have none, such as an unknown path.
        if (res.body.empty()) refuse(res, res.status, "refused");
    });

    // Each handler keeps the store's failures to itself: the client sees a 503 and may retry.
    const auto guarded = [](auto handler) {
        return [handler](const httplib::Request& req, httplib::Response& res) {
            try {
                handler(req, res);
            } catch (const StoreError& e) {
                std::fprintf(stderr, "store: %s\n", e.what());
                refuse(res, 503, "the store is unavailable");
            }
        };
    };

    http.Get("/health", guarded([this](const httplib::Request&, httplib::Response& res) {
                 // Asked first so that a StoreError from it becomes a 503 before any answer is
                 // written.
                 store_->ping();
                 answer(res, 200, {{"ok", true}, {"schema", store_->schemaVersion()}});
             }));

    http.Get("/brakk/ws/setup.php",
             guarded([this](const httplib::Request& req, httplib::Response& res) {
                 // A repeated deviceid is refused, since get_param_value would read just one of
                 // them.
                 if (req.get_param_value_count("deviceid") != 1 ||
                     !isHexKey(req.get_param_value("deviceid")))
                     return refuse(res, 400, "deviceid: 32 lowercase hex digits");
                 // Setup, reports and boards key this limiter with the same pseudonym, so an
                 // installation has one allowance for all three together.
                 if (!perInstallation_.allow(names_.player(req.get_param_value("deviceid"))))
                     return refuse(res, 429, "too many requests from this installation");
                 // The clock is asked only once the request has passed every check, so with the
                 // day step a refused request does not use up a day.
                 answer(res, 200,
                        {{"time", ServerClock::text(clock_.next())}, {"souls", settings_.souls}});
             }));

    http.Post("/v1/runs", guarded([this](const httplib::Request& req, httplib::Response& res) {
                  std::string error;
                  const std::optional<RunReport> run = readRunReport(req.body, error);
                  if (!run) return refuse(res, 400, error);
                  const std::string player = names_.player(run->installation);
                  if (!perInstallation_.allow(player))
                      return refuse(res, 429, "too many requests from this installation");
                  // Comes after the limiter, so an implausible report costs the installation a
                  // token, while a malformed one, refused above, costs only the address one.
                  if (const std::optional<std::string> why = implausibility(*run))
                      return refuse(res, 422, *why);
                  // The values are matched to StoredRun's fields by position, so their order must
                  // follow its declaration. The day comes from the system clock and not from
                  // clock_, so a fixed time or day step never dates a stored run.
                  const StoredRun stored{
                      player,        run->key,
                      run->score,    run->kills,
                      run->duration, run->difficulty,
                      run->weapon,   ServerClock::day(std::chrono::system_clock::now())};
                  answer(res, 200, {{"kept", store_->addRun(stored)}});
              }));

    http.Get(R"(/v1/boards/(score|kills))",
             guarded([this](const httplib::Request& req, httplib::Response& res) {
                 // The dereference relies on boardNamed knowing both names that the route's
                 // pattern lets through.
                 const Board board = *boardNamed(req.matches[1].str());
                 int count = 10;
                 if (req.has_param("count")) {
                     const std::string c = req.get_param_value("count");
                     // At most three digits keeps stoi from overflowing or throwing. So "007"
                     // counts as 7, while "0", "101" and "+5" are refused.
                     if (c.empty() || c.size() > 3 ||
                         c.find_first_not_of("0123456789") != std::string::npos ||
                         std::stoi(c) < 1 || std::stoi(c) > kMaxBoardRows)
                         return refuse(res, 400, "count: 1 to 100");
                     count = std::stoi(c);
                 }
                 // Stays empty when no installation is given, which is what the later tests for
                 // `you` go by.
                 std::string player;
                 if (req.has_param("installation")) {
                     const std::string id = req.get_param_value("installation");
                     if (req.get_param_value_count("installation") != 1 || !isHexKey(id))
                         return refuse(res, 400, "installation: 32 lowercase hex digits");
                     player = names_.player(id);
                     if (!perInstallation_.allow(player))
                         return refuse(res, 429, "too many requests from this installation");
                 }
                 json rows = json::array();
                 // Rows show only the six-digit tag, which two players may share, so `you` is
                 // decided by comparing whole keys.
                 for (const BoardRow& r : store_->top(board, count))
                     rows.push_back({{"rank", r.rank},
                                     {"player", Pseudonyms::tag(r.player)},
                                     {"value", r.value},
                                     {"day", r.day},
                                     {"you", !player.empty() && r.player == player}});
                 // Remains null both without an installation and when the store has no row for it.
                 json you = nullptr;
                 if (!player.empty()) {
                     // Looked up apart from the top rows, so a player ranked below `count` still
                     // learns their rank.
                     if (const std::optional<BoardRow> own = store_->playerRow(board, player))
                         you = {{"rank", own->rank},
                                {"player", Pseudonyms::tag(own->player)},
                                {"value", own->value},
                                {"day", own->day}};
                 }
                 answer(res, 200,
                        {{"board", boardName(board)}, {"rows", std::move(rows)}, {"you", you}});
             }));
}

}  // namespace server
