#pragma once

#include <memory>

#include "Pseudonyms.h"
#include "RateLimiter.h"
#include "ServerClock.h"
#include "Settings.h"
#include "Store.h"

namespace httplib {
class Server;
}

namespace server {

// The server's answers, installed on an HTTP server:
//   GET  /health                                   {"ok": true, "schema": N}, 503 when the store
//                                                  does not answer
//   GET  /brakk/ws/setup.php?deviceid=ID           the setup record: {"time": ..., "souls": N}
//   POST /v1/runs                                  a run's report (RunReport.h), one JSON object
//                                                  of at most 1 KiB: 200 {"kept": bool} (false
//                                                  for a report already kept), 422 when
//                                                  implausible
//   GET  /v1/boards/{score|kills}?installation=ID&count=N
//                                                  the best N (1 to 100, 10) rows and, with an
//                                                  installation, its own row and rank
// Every other request, and any malformed one, is answered 4xx and changes nothing. Requests are
// bounded in size and time, and counted per address and per installation (429 past the rate).
class Service {
public:
    Service(const Settings& settings, std::unique_ptr<Store> store, std::string salt);
    void install(httplib::Server& http);
    Store& store() { return *store_; }

private:
    Settings settings_;
    std::unique_ptr<Store> store_;
    Pseudonyms names_;
    ServerClock clock_;
    RateLimiter perAddress_;
    RateLimiter perInstallation_;
};

// The largest body a request may carry, and the most rows a board answer holds.
inline constexpr std::size_t kMaxBodyBytes = 1024;
inline constexpr int kMaxBoardRows = 100;

}  // namespace server
