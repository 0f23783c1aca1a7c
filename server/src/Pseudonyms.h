#pragma once

#include <string>
#include <string_view>

namespace server {

// Stands in for an installation's identifier and a client's address wherever the server keeps
// or logs them: HMAC-SHA256 under a secret salt of the server's, so the names cannot be turned
// back into identifiers or addresses, nor computed by anyone without the salt. Each use gets
// its own domain, so a name of one kind never matches a name of another.
class Pseudonyms {
public:
    explicit Pseudonyms(std::string salt) : salt_(std::move(salt)) {}

    // 64 hex digits: the installation's key in the store.
    std::string player(std::string_view installation) const;
    // 12 hex digits: enough to follow one client through a log.
    std::string address(std::string_view address) const;
    // The six hex digits, upper case, a board shows for a player's key.
    static std::string tag(std::string_view playerKey);

private:
    std::string mac(std::string_view domain, std::string_view text) const;
    std::string salt_;
};

// The salt kept in `file`; when there is none, 32 random bytes are drawn and written there,
// readable by the owner only. Empty, with `error`, when it can be neither read nor made.
std::string loadOrMakeSalt(const std::string& file, std::string& error);

}  // namespace server
