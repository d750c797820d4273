#pragma once
// A number that moves on whenever an object leaves the instance-ID registry (it is being
// destroyed): engine pointers copied elsewhere together with this number stay good while it stands.

#include <cstdint>

uint64_t GetRegistryRemovalCount();
