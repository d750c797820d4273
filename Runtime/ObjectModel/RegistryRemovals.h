#pragma once
// A number that moves on whenever an object leaves the instance-ID registry (it is being
// destroyed): engine pointers copied elsewhere together with this number stay good while it stands.

#include <atomic>
#include <cstdint>

extern std::atomic<uint64_t> gRegistryRemovals;
// Asked for every delayed call a pass runs.
inline uint64_t GetRegistryRemovalCount() { return gRegistryRemovals.load(std::memory_order_acquire); }

class Object;
Object* FindObjectInRegistry(int instanceID);

// An object found by its instance ID, looked up again only when another ID is asked for or an
// object has left the registry since the last lookup (null once it is gone).
struct RegistryLookup
{
    int instanceID = 0;
    Object* object = nullptr;
    uint64_t removals = 0;
    Object* Find(int id)
    {
        const uint64_t now = GetRegistryRemovalCount();
        if (id != instanceID || now != removals || object == nullptr)
        {
            object = FindObjectInRegistry(id);
            instanceID = id;
            removals = now;
        }
        return object;
    }
};
