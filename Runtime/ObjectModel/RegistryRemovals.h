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

namespace registry_detail
{
// The objects FindObjectInRegistry found last, per thread, one per slot of an ID's low bits, each
// good while no object has left the registry since (entering keeps an ID's first object, so only
// removals can change an answer): the delayed calls and coroutines of one behaviour look up the same
// ID over and over, and an activation pass looks up each component of the objects it activates.
struct LastFoundObject
{
    int instanceID = 0;
    Object* object = nullptr;
    uint64_t removals = 0;
};
constexpr uint32_t kLastFoundSlots = 64;
extern thread_local constinit LastFoundObject tLastFound[kLastFoundSlots];

// IDs are handed out two apart.
inline LastFoundObject& LastFoundSlot(int instanceID)
{
    return tLastFound[(uint32_t(instanceID) >> 1) & (kLastFoundSlots - 1)];
}
} // namespace registry_detail

// What FindObjectInRegistry (and so DerefInstanceID) answers for a nonzero ID when it still holds
// the object it found last for the ID; null when it would have to look (the caller then asks it).
inline Object* FindKeptObjectInRegistry(int instanceID)
{
    const registry_detail::LastFoundObject& last = registry_detail::LastFoundSlot(instanceID);
    if (instanceID != 0 && last.instanceID == instanceID && last.removals == GetRegistryRemovalCount())
        return last.object;
    return nullptr;
}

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
