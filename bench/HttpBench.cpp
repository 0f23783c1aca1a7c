// One frame of the menu while its setup request waits on a server that never answers, against
// the same frame with no request at all: the request is polled every frame, and the target is
// no difference beyond noise. Drawing is off in both.
//
//   ninja -C <build> bench_HttpBench && <build>/bench/bench_HttpBench

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/GameInfo.h"
#include "economy/HTTPManager.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/prefs/Prefs.h"
#include "support/MedianReporter.h"

namespace {

// Passed to Iterations(), so each repetition steps exactly this many frames in both benchmarks: 5
// repetitions of 600 make 3000 timed frames apiece.
constexpr int kFrames = 600;
constexpr int kRepetitions = 5;

// A port on 127.0.0.1 that takes connections into its backlog and never answers them.
class SilentPort {
public:
    SilentPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so sin_port stays 0 and bind lets the kernel pick a free port. Nothing here
        // calls accept: the kernel completes the handshake from the backlog, so a client connects
        // and then waits for its answer.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        // Goes in as the size of the buffer and comes back as the length written.
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
    }
    ~SilentPort() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

struct Menu {
    // Declared before the engine, and so destroyed after it: the engine's settings carry a raw
    // pointer to this store.
    std::unique_ptr<engine::Prefs> prefs = engine::Prefs::inMemory();
    engine::Subscription address;
    std::unique_ptr<engine::Engine> engine;

    explicit Menu(const std::string& setupServer) {
        // Connected before the engine exists and the scene loads, so a base address asked for
        // during either already gets setupServer. The lambda keeps its own copy of the string.
        address = HTTPManager::baseAddressAsked.connect(
            [setupServer](std::string& a) { a = setupServer; });
        engine::EngineSettings s;
        s.contentRoot = SIDESTRIKE_SOURCE_CONTENT;
        s.seed = 1;
        s.prefs = prefs.get();
        s.app = sidestrike::gameInfo();
        engine = std::make_unique<engine::Engine>(s);
        engine->setDrawing(false);
        engine->world().loadSceneNow("scenes/menu", engine::LoadMode::Alone, 0);
        // Start-up frames, stepped here to keep them out of the timed loop.
        for (int i = 0; i < 30; ++i)
            engine->step();
    }
};

void PendingRequest(benchmark::State& state) {
    // Made before the menu and so closed after it: the port stays open for as long as the engine
    // lives.
    SilentPort silent;
    Menu menu(silent.base());
    for (auto _ : state)
        menu.engine->step();
    // Read once the timed frames are over, to show whether the request was still waiting at the
    // end.
    state.counters["pending"] = static_cast<double>(menu.engine->http().pending());
}

void NoRequest(benchmark::State& state) {
    Menu menu("");
    for (auto _ : state)
        menu.engine->step();
    state.counters["pending"] = static_cast<double>(menu.engine->http().pending());
}

void settings(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)
        ->Iterations(kFrames)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly();
}

BENCHMARK(NoRequest)->Apply(settings);
BENCHMARK(PendingRequest)->Apply(settings);

class SummaryReporter : public benchsupport::MedianReporter {
public:
    void summary() const {
        const double pending = median("PendingRequest"), none = median("NoRequest");
        // A negative median stands for a benchmark with no result, for example one left out by a
        // filter; no ratio can be given then.
        if (pending < 0 || none < 0) return;
        std::printf("\nMedians of %d repetitions of %d menu frames:\n", kRepetitions, kFrames);
        std::printf("  no request (baseline)              %8.2f us\n", none);
        std::printf("  a setup request waiting            %8.2f us\n", pending);
        std::printf("  waiting / baseline                 %8.2f  (target: 1 within noise)\n",
                    pending / none);
    }
};

}  // namespace

int main(int argc, char** argv) {
    SummaryReporter reporter;
    return benchsupport::runBenchmarks(argc, argv, reporter, [&] { reporter.summary(); });
}
