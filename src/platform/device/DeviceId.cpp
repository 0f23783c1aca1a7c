#include "platform/device/DeviceId.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/prefs/PersistSaves.h"
#include "platform/prefs/Prefs.h"

namespace engine {

namespace {

constexpr std::size_t kDigits = 32;

bool isIdentifier(const std::string& text) {
    return text.size() == kDigits &&
           text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string randomIdentifier() {
    // random_device reads the system's entropy source; a seeded engine would make the same
    // identifier on two devices that start alike.
    std::random_device source;
    std::string id;
    char hex[9] = {};
    while (id.size() < kDigits) {
        std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(source()));
        id += hex;
    }
    return id;
}

std::string readIdentifier(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string text(kDigits + 2, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return isIdentifier(text) ? text : std::string();
}

// Written beside and renamed into place, so that a crash never leaves half an identifier.
bool writeIdentifier(const std::filesystem::path& file, const std::string& id) {
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << id << '\n';
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        return false;
    }
    persistSaves();
    return true;
}

const std::string& identifierOfThisRun() {
    static const std::string id = randomIdentifier();
    return id;
}

}  // namespace

std::filesystem::path deviceIdentifierFile(const std::filesystem::path& savesFile) {
    std::filesystem::path file = savesFile.parent_path() / savesFile.stem();
    file += ".device";
    return file;
}

std::string deviceUniqueIdentifier(const std::filesystem::path& savesFile) noexcept {
    try {
        if (savesFile.empty()) return identifierOfThisRun();
        const std::filesystem::path file = deviceIdentifierFile(savesFile);
        std::string id = readIdentifier(file);
        if (!id.empty()) return id;
        id = randomIdentifier();
        // A file that could not be written leaves nothing to read back next time; this run
        // keeps the identifier it was shown with.
        if (!writeIdentifier(file, id)) return identifierOfThisRun();
        return id;
    } catch (...) {
        // The entropy source or the memory gave out: one identifier for this run still serves.
        try {
            return identifierOfThisRun();
        } catch (...) {
            return {};
        }
    }
}

std::string deviceUniqueIdentifier(const Prefs* saves) noexcept {
    return deviceUniqueIdentifier(saves ? saves->file() : std::filesystem::path());
}

}  // namespace engine
