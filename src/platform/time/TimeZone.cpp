#include "platform/time/TimeZone.h"

#include <ctime>

namespace engine {

long standardUtcOffsetSeconds() {
    // tzset reads TZ afresh each call, so a changed zone shows at the next ask. `timezone` is
    // the zone's standard offset west of UTC, which daylight saving leaves alone.
    tzset();
    return -timezone;
}

}  // namespace engine
