#include "platform/prefs/SaveLock.h"

namespace engine {

// The page's storage belongs to one tab: there is no other copy to keep out.
std::unique_ptr<SaveLock> SaveLock::take(const std::filesystem::path&) {
    return std::unique_ptr<SaveLock>(new SaveLock(-1, State::kHeld));
}

SaveLock::~SaveLock() = default;

}  // namespace engine
