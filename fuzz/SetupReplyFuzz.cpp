// Feeds arbitrary bytes to what reads a setup server's reply: the record reader, the clock
// text parser and the day arithmetic, the way the game chains them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "economy/ServerTime.h"
#include "economy/SetupData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto ms = parseServerTime(text)) {
        // Zones run from 12 hours west to 14 east.
        for (const long offset : {-12L * 3600, 0L, 14L * 3600}) {
            const LocalDay day = localDayOf(*ms, offset);
            if (day.dayOfYear < 1 || day.dayOfYear > 366) __builtin_trap();
            if (day.secondsToNextEvening <= 0 || day.secondsToNextEvening > 43 * 3600)
                __builtin_trap();
        }
    }
    if (const auto record = readSetupData(text)) {
        if (record->time) {
            if (const auto ms = parseServerTime(*record->time)) localDayOf(*ms, 3600);
        }
    }
    return 0;
}
