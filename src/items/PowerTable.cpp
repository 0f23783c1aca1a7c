/*
 * Turns one random draw into a yes or no.
 */
#include "items/PowerTable.h"

#include "platform/time/Random.h"

bool chanceFires(engine::Random& random, float percent) {
    // A percent of 2.5 fires on the draws 0, 1 and 2.
    return static_cast<float>(random.range(0, 100)) < percent;
}
