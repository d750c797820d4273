#pragma once
// A number that moves on whenever an object leaves the instance-ID registry (it is being
// destroyed): engine pointers copied elsewhere together with this number stay good while it stands.

#include <atomic>
#include <cstdint>

extern std::atomic<uint64_t> gRegistryRemovals;
// Asked for every delayed call a pass runs.
inline uint64_t GetRegistryRemovalCount() { return gRegistryRemovals.load(std::memory_order_acquire); }
