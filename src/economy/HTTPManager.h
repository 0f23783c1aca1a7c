#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Signal.h"

namespace engine {
class HttpRequest;
}

// Asks the setup server for its record once per load of the menu scene, and hands the reply to
// the economy and the daily reward. A request that fails, in whatever way, is dropped silently.
class HTTPManager : public engine::Component {
public:
    using Callback = std::function<void(const std::string&)>;

    static engine::Ref<HTTPManager> instance;  // the newest one made
    // Raised with the scene's base address in hand whenever the setup address is made: whoever
    // launched the game may put another there (the one given on its command line), which wins.
    static engine::Signal<std::string&> baseAddressAsked;

    // Scheme and host of the setup server ("https://setup.example.org"); without a scheme,
    // https. Empty: the build's own (SIDESTRIKE_SERVER_URL), and where that is empty too there
    // is no server, and every request fails.
    std::string baseAddress;

    // The game server's scheme and host, without a trailing "/", after the launcher's say;
    // empty when there is none. The setup record, the run reports and the global boards all go
    // there.
    std::string serverBase() const;
    // The address of this device's setup record; empty when there is no server.
    std::string setupAddress() const;
    // This installation's identifier, as the server knows it.
    std::string installation() const;
    // A timed sequence that GETs `url` and calls `callback` with the body if the request
    // succeeds. No time limit of its own and no retry: the engine's limits end a request.
    void MakeHTTPGET(const std::string& url, Callback callback);
    // The same GET, with `done` told of every outcome, a failure too. The sequence belongs to
    // this manager, which lives as long as the menu scene, so a screen that opens and closes
    // meanwhile does not cut it short.
    void fetch(const std::string& url,
               std::function<void(const engine::HttpRequest& request)> done);
    void OnSetupComplete(const std::string& response);

protected:
    void onCreate() override;
    void onFirstFrame() override;
};
