#include <httplib.h>

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "Pseudonyms.h"
#include "Service.h"
#include "Settings.h"
#include "Store.h"

int main(int argc, char** argv) {
    // SIGTERM and SIGINT wait for a thread of their own, which stops the server in order: every
    // thread started later inherits the mask.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    std::string message;
    int status = 0;
    const std::optional<server::Settings> settings =
        server::parseSettings(argc, argv, message, status);
    if (!settings) {
        std::fputs((message + "\n").c_str(), status == 0 ? stdout : stderr);
        return status;
    }
    std::string error;
    std::string salt = server::loadOrMakeSalt(settings->saltFile, error);
    if (salt.empty()) {
        std::fprintf(stderr, "sidestrike-server: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<server::Store> store;
    try {
        store = server::openStore(settings->sqliteFile, settings->postgres, settings->threads);
    } catch (const server::StoreError& e) {
        std::fprintf(stderr, "sidestrike-server: %s\n", e.what());
        return 1;
    }
    server::Service service(*settings, std::move(store), std::move(salt));
    httplib::Server http;
    service.install(http);
    const int port =
        settings->port == 0
            ? http.bind_to_any_port(settings->host)
            : (http.bind_to_port(settings->host, settings->port) ? settings->port : -1);
    if (port < 0) {
        std::fprintf(stderr, "sidestrike-server: cannot listen on %s:%d\n", settings->host.c_str(),
                     settings->port);
        return 1;
    }
    // The first line tells a script (or a test) where the server is.
    std::printf("http://%s:%d\n", settings->host.c_str(), port);
    std::fflush(stdout);
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopping, &signal);
        http.stop();
    });
    const bool served = http.listen_after_bind();
    // Wakes the stopper when the server ended of itself.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return served ? 0 : 1;
}
