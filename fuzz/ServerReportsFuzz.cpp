// Feeds arbitrary bytes to what reads the game server's exchange on both sides: the server's
// reader of a run's report and its plausibility check, and the game's reader of a board reply.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Plausibility.h"
#include "RunReport.h"
#include "economy/GameServer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (const auto run = server::readRunReport(text, error)) {
        if (!server::isHexKey(run->installation) || !server::isHexKey(run->key)) __builtin_trap();
        server::implausibility(*run);
    } else if (error.empty()) {
        __builtin_trap();
    }
    if (const auto board = readGlobalBoard(text)) {
        for (const GlobalRow& r : board->rows)
            if (r.player.size() > 16) __builtin_trap();
    }
    return 0;
}
