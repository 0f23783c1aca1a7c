/*
 * Sends GET requests as sequences that wait over frames for the reply. On its first frame the
 * manager asks for the setup record, whose souls go to EconomyManager and whose time goes to
 * DailyReward. The address is worked out anew at each call from the component's field, the build's
 * default and whatever a listener of baseAddressAsked puts in its place. Other code, such as the
 * leaderboard screen, uses the same base address and the member `fetch`.
 */
#include "economy/HTTPManager.h"

#include <memory>

#include "economy/DailyReward.h"
#include "economy/EconomyManager.h"
#include "economy/SetupData.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/device/DeviceId.h"
#include "platform/net/HttpClient.h"
#include "platform/net/PercentEncode.h"

engine::Ref<HTTPManager> HTTPManager::instance;
engine::Signal<std::string&> HTTPManager::baseAddressAsked;

namespace {

const auto registration = engine::registerComponent<HTTPManager>("HTTPManager")
                              .field("baseAddress", &HTTPManager::baseAddress);

constexpr const char* kSetupPath = "/brakk/ws/setup.php?deviceid=";

// The address and the callback are taken by value because the sequence outlives the call that
// starts it; references to the caller's objects could dangle after the first wait. A failed
// request ends the sequence without a call.
engine::Sequence fetch(engine::World& world, std::string url, HTTPManager::Callback callback) {
    const std::shared_ptr<const engine::HttpRequest> request = world.http().get(url);
    // Named rather than a temporary of the co_await: GCC 12 destroys a capturing temporary
    // there twice, which would let the request go while it is still read.
    const std::function<bool()> finished = [request] { return request->done(); };
    co_await engine::until(finished);
    if (request->status() == engine::HttpRequest::Status::Succeeded) callback(request->body());
}

engine::Sequence fetchAll(engine::World& world, std::string url,
                          std::function<void(const engine::HttpRequest&)> done) {
    const std::shared_ptr<const engine::HttpRequest> request = world.http().get(url);
    const std::function<bool()> finished = [request] { return request->done(); };
    co_await engine::until(finished);
    // Called for a failure too, so `done` has to check the status before it uses the body.
    done(*request);
}

}  // namespace

void HTTPManager::fetch(const std::string& url,
                        std::function<void(const engine::HttpRequest& request)> done) {
    startSequence("fetch", fetchAll(world(), url, std::move(done)));
}

void HTTPManager::onCreate() {
    engine::claimNewestInstance(instance, this);
}

void HTTPManager::onFirstFrame() {
    MakeHTTPGET(setupAddress(), [this](const std::string& body) { OnSetupComplete(body); });
}

std::string HTTPManager::serverBase() const {
    std::string base = baseAddress.empty() ? std::string(SIDESTRIKE_SERVER_URL) : baseAddress;
    // Listeners get the string by reference, after the default is chosen and before the clean-up
    // below, so an address they put in gets the same scheme and slash handling.
    baseAddressAsked.raise(base);
    if (base.empty()) return {};
    if (base.find("://") == std::string::npos) base = "https://" + base;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

std::string HTTPManager::installation() const {
    return engine::deviceUniqueIdentifier(world().hasPrefs() ? &world().prefs() : nullptr);
}

std::string HTTPManager::setupAddress() const {
    const std::string base = serverBase();
    if (base.empty()) return {};
    return base + kSetupPath + engine::percentEncode(installation());
}

// The leading `::` picks the free coroutine above; a plain `fetch` would find the member function,
// which takes other arguments.
void HTTPManager::MakeHTTPGET(const std::string& url, Callback callback) {
    // The sequence belongs to this component, so a reply after the scene went calls nobody.
    startSequence("MakeHTTPGET", ::fetch(world(), url, std::move(callback)));
}

void HTTPManager::OnSetupComplete(const std::string& response) {
    const std::optional<SetupData> record = readSetupData(response);
    // An unreadable record changes nothing: no souls are credited and no reward is shown.
    if (!record) return;
    // The managers are looked up when the reply arrives, and a missing one does not keep the other
    // from its share. The credit is saved at once, so it does not wait for the end of a run.
    if (EconomyManager::instance) EconomyManager::instance->gainSouls(record->souls, true);
    if (DailyReward::instance) DailyReward::instance->show(record->time);
}
