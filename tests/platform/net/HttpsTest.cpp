/*
 * Checks which https servers the client accepts, using real TLS against Python servers run as
 * child processes. Each test makes a throwaway certificate with the openssl tool, starts a server
 * with it, reads the address the server prints and fetches from there. A certificate counts as
 * trusted once its file is named in the client's limits, so one certificate can serve for both
 * refusal and success. The tests need python3 and openssl on the path.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/net/HttpClient.h"
#include "support/LocalHttpServer.h"
#include "support/TempContent.h"

namespace {

namespace fs = std::filesystem;
using engine::HttpClient;
using engine::HttpRequest;

const fs::path kTool =
    fs::path(SIDESTRIKE_SOURCE_CONTENT) / ".." / "tools" / "setup-server" / "setup_server.py";

// Run with -c, so the arguments start at 1: certificate, key, then the redirect's target. Port 0
// lets the system pick a free one. The address is flushed because output to a pipe is buffered,
// and the parent would otherwise wait for it forever.
constexpr const char* kRedirector = R"(
import http.server, ssl, sys
class Redirect(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(302)
        self.send_header("Location", sys.argv[3])
        self.send_header("Content-Length", "0")
        self.end_headers()
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Redirect)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print("https://127.0.0.1:%d" % server.server_address[1], flush=True)
server.serve_forever()
)";

// A Python server over https with a certificate made for this test, started on a free port of
// 127.0.0.1 and stopped when this goes: the development setup server, or with `redirectTo`, one
// that answers every request with a redirect there. Either prints its address first.
class HttpsServer {
public:
    // Never reports failure itself: if something goes wrong the address stays empty, which the
    // tests check before they use it.
    HttpsServer(const fs::path& cert, const fs::path& key, const std::string& redirectTo = "") {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            if (redirectTo.empty()) {
                ::execlp("python3", "python3", kTool.c_str(), "--port", "0", "--quiet", "--cert",
                         cert.c_str(), "--key", key.c_str(), static_cast<char*>(nullptr));
            } else {
                ::execlp("python3", "python3", "-c", kRedirector, cert.c_str(), key.c_str(),
                         redirectTo.c_str(), static_cast<char*>(nullptr));
            }
            ::_exit(127);
        }
        ::close(out[1]);
        // Waits until the server prints its address, which it does once its port is open. The
        // parent's copy of the write end is closed by now, so a child that dies early gives end of
        // file instead of a hang.
        FILE* first = ::fdopen(out[0], "r");
        char line[256] = {};
        if (first && std::fgets(line, sizeof line, first)) url_ = line;
        if (first) std::fclose(first);
        // Paths are appended to the address, so its line ending has to go.
        while (!url_.empty() && (url_.back() == '\n' || url_.back() == '\r'))
            url_.pop_back();
    }
    ~HttpsServer() {
        // The check matters: kill() with -1 would signal every process this user may signal.
        // Waiting afterwards reaps the child, so no zombie is left.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would stop the same process a second time.
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;
    const std::string& url() const { return url_; }

private:
    pid_t pid_ = -1;
    std::string url_;
};

// A self-signed certificate for `name` (an IP address or a host name) and its key.
bool makeCertificate(const fs::path& dir, const std::string& name) {
    const bool ip = name.find_first_not_of("0123456789.") == std::string::npos;
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=" + name +
        " -addext subjectAltName=" + (ip ? "IP:" : "DNS:") + name + " -keyout " +
        (dir / "key.pem").string() + " -out " + (dir / "cert.pem").string() + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

HttpRequest::Status fetch(HttpClient& client, const std::string& url) {
    const auto request = client.get(url);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!request->done() && std::chrono::steady_clock::now() < end) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return request->status();
}

TEST(Https, AServerWhoseCertificateNobodyVouchesForIsRefused) {
    testsupport::TempContent dir;
    ASSERT_TRUE(makeCertificate(dir.root(), "127.0.0.1"));
    // Declared after the folder, so the server stops before its certificate files are removed.
    HttpsServer server(dir.root() / "cert.pem", dir.root() / "key.pem");
    ASSERT_EQ(server.url().rfind("https://127.0.0.1:", 0), 0u) << server.url();
    const std::string setup = server.url() + "/brakk/ws/setup.php?deviceid=abc";

    HttpClient client;
    EXPECT_EQ(fetch(client, setup), HttpRequest::Status::Failed) << "self-signed";

    // Trusted, the same server answers: the refusal above was the certificate's.
    engine::HttpLimits trusting;
    trusting.extraCertificates = (dir.root() / "cert.pem").string();
    client.setLimits(trusting);
    EXPECT_EQ(fetch(client, setup), HttpRequest::Status::Succeeded);
}

TEST(Https, ATrustedCertificateForAnotherHostIsRefused) {
    testsupport::TempContent dir;
    ASSERT_TRUE(makeCertificate(dir.root(), "setup.example.org"));
    HttpsServer server(dir.root() / "cert.pem", dir.root() / "key.pem");
    ASSERT_FALSE(server.url().empty());
    engine::HttpLimits trusting;
    trusting.extraCertificates = (dir.root() / "cert.pem").string();
    HttpClient client(trusting);
    EXPECT_EQ(fetch(client, server.url() + "/brakk/ws/setup.php?deviceid=abc"),
              HttpRequest::Status::Failed);
}

TEST(Https, ARedirectFromHttpsToPlainHttpIsNotFollowed) {
    testsupport::TempContent dir;
    ASSERT_TRUE(makeCertificate(dir.root(), "127.0.0.1"));
    testsupport::LocalHttpServer plain(
        [](const std::string&) { return testsupport::HttpAnswer::json("{\"souls\": 5}"); });
    HttpsServer redirecting(dir.root() / "cert.pem", dir.root() / "key.pem",
                            plain.base() + "/setup");
    ASSERT_FALSE(redirecting.url().empty());
    engine::HttpLimits trusting;
    trusting.extraCertificates = (dir.root() / "cert.pem").string();
    HttpClient client(trusting);
    EXPECT_EQ(fetch(client, redirecting.url() + "/brakk/ws/setup.php?deviceid=abc"),
              HttpRequest::Status::Failed);
    // Failure alone could have come after the plain request was sent; the empty list shows it
    // never was.
    EXPECT_TRUE(plain.targets().empty()) << "the plain server was never asked";
    // The same redirect from plain http is followed.
    testsupport::LocalHttpServer hop([&](const std::string&) {
        return testsupport::HttpAnswer::redirect(plain.base() + "/setup");
    });
    // The same client reaches the same target, so the difference lies in the scheme of the first
    // hop.
    EXPECT_EQ(fetch(client, hop.base() + "/x"), HttpRequest::Status::Succeeded);
}

}  // namespace
