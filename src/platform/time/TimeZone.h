#pragma once

namespace engine {

// Seconds east of UTC of the device's time zone (TZ, else the system's zone) in standard time,
// whatever daylight saving does today; 0 where no zone is known.
long standardUtcOffsetSeconds();

}  // namespace engine
