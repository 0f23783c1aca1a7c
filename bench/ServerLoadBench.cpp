// Many simulated players against sidestrike-server on the loopback: each launch asks for its
// setup record, reports a run and reads both boards, as the game does. Bounded in count and time
// (--requests, --seconds). For each store (SQLite; PostgreSQL in a throwaway cluster of
// tools/server/pgcluster, or the one SIDESTRIKE_BENCH_POSTGRES names) and each number of server
// processes sharing it, it prints the throughput and the median and 99th percentile latency of
// each kind of request, beside the baseline measured in the same run: /health, which reaches the
// store with a constant query and shows what the HTTP layer and the loopback cost by themselves.
//
//   ninja -C <build> bench_ServerLoadBench sidestrike-server && <build>/bench/bench_ServerLoadBench
//   <build>/bench/bench_ServerLoadBench --clients 32 --requests 20000 --seconds 20 --processes 1,4

#include <httplib.h>
#include <libpq-fe.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ServerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int clients = 32;
    int requests = 20000;  // per configuration, all kinds together
    double seconds = 20;   // per configuration, at most
    // Each entry is one configuration: that many server processes sharing one store.
    std::vector<int> processes{1, 4};
};

// Latencies in microseconds, one list for each kind of request. Client threads fill lists of their
// own and merge them here under the mutex once, at their end, so waiting for the lock never counts
// as latency.
struct Samples {
    std::mutex mutex;
    std::vector<double> setup, report, board, health;
    int errors = 0;
};

// Takes a copy because it sorts. The result is the element at index p * size, rounded down: the
// median of 4 values is index 2, the third smallest. The min keeps p = 1 inside the list, and an
// empty list gives 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

std::string hex32(unsigned long long a, unsigned long long b) {
    // 32 digits and the terminating null. Each half is padded to 16 digits, so different pairs
    // can't run together into the same text.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", a, b);
    return text;
}

// Runs the game played: a kill count with its score, difficulty and length (see the server's
// plausibility test).
struct PlayedRun {
    int score, kills;
    double duration, difficulty;
};
constexpr PlayedRun kRuns[] = {{0, 0, 6.3, 3.0},
                               {4, 4, 10.9, 3.0900001525878906},
                               {50, 24, 29.45, 3.5400009155273438},
                               {153, 49, 53.52, 4.10250186920166},
                               {296, 70, 65.18, 4.575002670288086},
                               {1020, 126, 95.78, 5.835004806518555}};

// One configuration's load: `clients` threads, each playing installations one after another
// against the servers in turn, until the count or the time is spent. Returns the wall time.
double load(const std::vector<std::unique_ptr<testsupport::ServerProcess>>& servers,
            const Options& o, Samples& s, bool healthOnly) {
    // Requests still to be handed out, shared by all threads. Signed, because threads go on
    // subtracting after it reaches zero.
    std::atomic<int> left{o.requests};
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration<double>(o.seconds);
    std::vector<std::thread> threads;
    for (int c = 0; c < o.clients; ++c) {
        // c is captured by value since the loop changes it. The rest is captured by reference,
        // which holds because every thread is joined before this function returns.
        threads.emplace_back([&, c] {
            // A client stays with one server: with 4 servers, client 5 uses server 1. With fewer
            // clients than servers, some servers get no load.
            httplib::Client http("127.0.0.1",
                                 servers[static_cast<std::size_t>(c) % servers.size()]->port());
            // The connection is reused between requests, so connecting isn't part of every
            // latency.
            http.set_keep_alive(true);
            http.set_tcp_nodelay(true);
            http.set_read_timeout(10, 0);
            std::vector<double> setup, report, board, health;
            int errors = 0;
            // Records the time whatever the outcome, so failed requests are in the percentiles
            // too. No response and any status other than 200 both count as errors.
            const auto timed = [&](std::vector<double>& into, auto call) {
                const auto t0 = Clock::now();
                const auto res = call();
                into.push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
                if (!res || res->status != 200) ++errors;
            };
            // The deadline is looked at only between rounds. A round already begun sends all its
            // requests, so the load can run somewhat past the time limit.
            for (unsigned long long n = 0; Clock::now() < deadline; ++n) {
                if (healthOnly) {
                    if (left.fetch_sub(1) <= 0) break;
                    timed(health, [&] { return http.Get("/health"); });
                    continue;
                }
                // Takes the whole round at once: setup, report and two boards. A round starts
                // while anything is left, so the count can be passed by up to 3: 101 requests
                // become 26 rounds, or 104.
                if (left.fetch_sub(4) <= 0) break;
                // n / 3 keeps one installation for three rounds running, then moves to the next.
                // The first half, c + 1, keeps the clients' installations apart.
                const std::string id = hex32(static_cast<unsigned long long>(c) + 1, n / 3);
                // Offset by the client's number, so clients don't all report the same run at the
                // same moment: client 0 starts at kRuns[0], client 5 at kRuns[5].
                const PlayedRun& r =
                    kRuns[(n + static_cast<unsigned long long>(c)) % std::size(kRuns)];
                timed(setup, [&] { return http.Get("/brakk/ws/setup.php?deviceid=" + id); });
                std::ostringstream body;
                // 17 significant digits carry a double through text unchanged; the stream's
                // default of 6 would round the durations and difficulties.
                body.precision(17);
                // The key is built from round and client, so no two reports of one load share it.
                body << "{\"installation\":\"" << id << "\",\"key\":\"" << hex32(n, c)
                     << "\",\"score\":" << r.score << ",\"kills\":" << r.kills
                     << ",\"duration\":" << r.duration << ",\"difficulty\":" << r.difficulty
                     << ",\"weapon\":\"Katana\"}";
                timed(report,
                      [&] { return http.Post("/v1/runs", body.str(), "application/json"); });
                // Both boards go into one list, which therefore holds two samples for each one of
                // setup.
                timed(board,
                      [&] { return http.Get("/v1/boards/score?count=10&installation=" + id); });
                timed(board,
                      [&] { return http.Get("/v1/boards/kills?count=10&installation=" + id); });
            }
            std::lock_guard lock(s.mutex);
            s.setup.insert(s.setup.end(), setup.begin(), setup.end());
            s.report.insert(s.report.end(), report.begin(), report.end());
            s.board.insert(s.board.end(), board.begin(), board.end());
            s.health.insert(s.health.end(), health.begin(), health.end());
            s.errors += errors;
        });
    }
    for (auto& t : threads)
        t.join();
    // Wall time from before the first thread starts until the last one ends, including any
    // requests finished after the deadline.
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Store {
    std::string name;
    std::vector<std::string> args;  // the server's store options
};

// The rate divides this kind's count by the time of the whole mixed load, so the rows' rates add
// up to the total. Without a baseline median the last column prints 0.0.
void printRow(const char* what, const std::vector<double>& v, double seconds, double baseP50) {
    const double p50 = percentile(v, 0.5);
    std::printf("    %-8s %7zu  %9.0f/s  p50 %7.0f us  p99 %7.0f us  p50 %5.1fx health\n", what,
                v.size(), static_cast<double>(v.size()) / seconds, p50, percentile(v, 0.99),
                baseP50 > 0 ? p50 / baseP50 : 0.0);
}

void run(const Store& store, const Options& o, const std::filesystem::path& folder) {
    for (const int p : o.processes) {
        std::vector<std::string> args = store.args;
        // Every process gets the same arguments, and so the same store and salt file. No port is
        // passed; load asks each ServerProcess for its own.
        args.insert(args.end(), {"--salt-file", (folder / "salt").string(), "--rate-address", "0",
                                 "--rate-installation", "0", "--threads", "64"});
        std::vector<std::unique_ptr<testsupport::ServerProcess>> servers;
        for (int i = 0; i < p; ++i)
            servers.push_back(std::make_unique<testsupport::ServerProcess>(SERVER_EXE, args));
        // An empty url means the server didn't come up. The configuration is then dropped rather
        // than measured with fewer processes than its heading would claim.
        for (const auto& s : servers)
            if (s->url().empty()) {
                std::printf("  %s: a server did not start\n", store.name.c_str());
                return;
            }
        Samples base;
        Options healthOptions = o;
        // The baseline runs first, on the same servers with the same limits, so a configuration
        // can take about twice --seconds.
        const double baseSeconds = load(servers, healthOptions, base, true);
        Samples s;
        const double seconds = load(servers, o, s, false);
        const std::size_t total = s.setup.size() + s.report.size() + s.board.size();
        const double baseP50 = percentile(base.health, 0.5);
        std::printf(
            "  %s, %d process%s, %d clients: %zu requests in %.1f s = %.0f/s "
            "(health alone: %.0f/s, p50 %.0f us), %d errors\n",
            store.name.c_str(), p, p == 1 ? "" : "es", o.clients, total, seconds,
            static_cast<double>(total) / seconds,
            static_cast<double>(base.health.size()) / baseSeconds, baseP50, s.errors + base.errors);
        printRow("setup", s.setup, seconds, baseP50);
        printRow("report", s.report, seconds, baseP50);
        printRow("board", s.board, seconds, baseP50);
    }
}

// Reads a list such as "1,4". Parts outside 1 to 16 are dropped, as is text that atoi reads as 0,
// so "0,x,17" gives an empty list and no configuration runs.
std::vector<int> numbers(const std::string& text) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        if (const int n = std::atoi(part.c_str()); n > 0 && n <= 16) out.push_back(n);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    // Options come in pairs of name and value. A last name without a value is ignored, and an
    // unknown name is skipped along with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        // Text that isn't a number reads as 0 and is raised to the lower bound.
        if (a == "--clients") o.clients = std::clamp(std::atoi(argv[i + 1]), 1, 256);
        if (a == "--requests") o.requests = std::clamp(std::atoi(argv[i + 1]), 100, 1'000'000);
        if (a == "--seconds") o.seconds = std::clamp(std::atof(argv[i + 1]), 1.0, 300.0);
        if (a == "--processes") o.processes = numbers(argv[i + 1]);
    }
    std::string name = (std::filesystem::temp_directory_path() / "server-load-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable string.
    if (!mkdtemp(name.data())) return 1;
    const std::filesystem::path folder = name;
    std::printf("%d requests or %.0f s at most per configuration, %d clients on the loopback\n",
                o.requests, o.seconds, o.clients);

    for (const int p : o.processes) {
        Options one = o;
        // One count per call, so that each configuration gets a database file of its own, such as
        // runs4.sqlite; run would share one file between all its counts.
        one.processes = {p};
        run({"SQLite", {"--db", (folder / ("runs" + std::to_string(p) + ".sqlite")).string()}}, one,
            folder);
    }

    std::string postgres;
    // Filled only when the cluster is started here, so a server named by the environment variable
    // is never stopped at the end.
    std::string cluster;
    if (const char* given = std::getenv("SIDESTRIKE_BENCH_POSTGRES"); given && *given) {
        postgres = given;
    } else {
        FILE* p = popen(SOURCE_DIR "/tools/server/pgcluster start --durable 2>/dev/null", "r");
        char line[512];
        if (p && std::fgets(line, sizeof line, p)) {
            cluster = line;
            // The first line names the cluster for the later stop, the second is the connection
            // string. If the line is only a newline, npos + 1 wraps to 0 and the whole string is
            // erased.
            cluster.erase(cluster.find_last_not_of("\n") + 1);
            // The cluster's name is already kept at this point, so it is stopped even if no
            // connection string follows.
            if (std::fgets(line, sizeof line, p)) {
                postgres = line;
                postgres.erase(postgres.find_last_not_of("\n") + 1);
            }
        }
        if (p) pclose(p);
    }
    if (postgres.empty()) {
        std::printf("  PostgreSQL: no cluster could be started here; SQLite only\n");
    } else {
        for (const int p : o.processes) {
            // A database of its own for each configuration, so each starts empty.
            const std::string db = "load_" + std::to_string(p) + "_" + std::to_string(getpid());
            PGconn* c = PQconnectdb(postgres.c_str());
            PQclear(PQexec(c, ("CREATE DATABASE " + db).c_str()));
            PQfinish(c);
            Options one = o;
            one.processes = {p};
            // The database is added as another key=value pair, so the connection string has to be
            // in libpq's key=value form, not a URI.
            run({"PostgreSQL", {"--postgres", postgres + " dbname=" + db}}, one, folder);
        }
    }
    if (!cluster.empty())
        std::system((std::string(SOURCE_DIR "/tools/server/pgcluster stop ") + cluster).c_str());
    std::error_code ec;
    // With an error_code, a failed removal doesn't throw and the benchmark still ends normally.
    std::filesystem::remove_all(folder, ec);
    return 0;
}
