// The millisecond tick counter of the search clock.
#include <ctime>

#include "platform/platform.h"

namespace tarvix {

uint32_t TickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t ms =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);  // wraps after 49 days, as a 32-bit tick counter does
}

}  // namespace tarvix
