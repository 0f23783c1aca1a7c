/*
 * Turns identifiers and addresses into keyed digests, and obtains the salt that keys them.
 * loadOrMakeSalt comes first, because a Pseudonyms takes its salt when constructed; player and
 * address then both pass through mac under different domains. tag needs no salt, since it only
 * shortens a key that is already made.
 */
#include "Pseudonyms.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <iterator>

namespace server {

namespace {

std::string hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 15]);
    }
    return out;
}

constexpr std::size_t kSaltBytes = 32;

}  // namespace

std::string Pseudonyms::mac(std::string_view domain, std::string_view text) const {
    std::string message(domain);
    // The zero byte marks where the domain ends: without it, domain "ab" with text "c" and domain
    // "a" with text "bc" would give the same message and so the same name.
    message.push_back('\0');
    message.append(text);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), salt_.data(), static_cast<int>(salt_.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
    return hex(digest, length);
}

std::string Pseudonyms::player(std::string_view installation) const {
    return mac("installation", installation);
}

std::string Pseudonyms::address(std::string_view address) const {
    return mac("address", address).substr(0, 12);
}

std::string Pseudonyms::tag(std::string_view playerKey) {
    std::string tag(playerKey.substr(0, 6));
    for (char& c : tag)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return tag;
}

std::string loadOrMakeSalt(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (in) {
        // The bytes are taken as they stand, so even a newline added to the file changes the names
        // made from it.
        std::string salt((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (salt.size() < 16) {
            error = "the salt in " + file + " is shorter than 16 bytes";
            return {};
        }
        return salt;
    }
    unsigned char bytes[kSaltBytes];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        error = "no random bytes for a salt";
        return {};
    }
    // The hex text itself is the salt, 64 characters for 32 bytes, so this run and later ones that
    // read the file key with the same string.
    const std::string salt = hex(bytes, sizeof bytes);
    // O_EXCL: two servers started at once on one file must not each write their own.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        // Another process may have made the file since the read above; its salt is then the one to
        // use.
        std::ifstream again(file, std::ios::binary);
        if (again) return loadOrMakeSalt(file, error);
        error = "cannot write a salt to " + file;
        return {};
    }
    const bool written = ::write(fd, salt.data(), salt.size()) == static_cast<ssize_t>(salt.size());
    ::close(fd);
    if (!written) {
        error = "cannot write a salt to " + file;
        return {};
    }
    return salt;
}

}  // namespace server
