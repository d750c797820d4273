#pragma once
// A number that moves on whenever a transform's children or a game object's activity change: what
// was derived from a hierarchy (which children a transform has, which of them are active) holds
// while it stands. Loading threads build hierarchies too, hence the atomic.

#include <atomic>
#include <cstdint>

namespace Zorvo
{
inline std::atomic<uint32_t> gHierarchyEpoch{1};

inline uint32_t GetHierarchyEpoch()
{
    return gHierarchyEpoch.load(std::memory_order_relaxed);
}

inline void NoteHierarchyChange()
{
    gHierarchyEpoch.fetch_add(1, std::memory_order_relaxed);
}

// A narrower number that moves on only when a parent link changes (re-parenting, detaching, loading,
// cloning, repair, a transform swap), not when children are reordered or objects turn active:
// what was derived from a transform's chain of ancestors alone (the canvas or clip mask above it)
// holds while it stands. Each such change moves the hierarchy epoch too.
inline std::atomic<uint32_t> gParentLinkEpoch{1};

inline uint32_t GetParentLinkEpoch()
{
    return gParentLinkEpoch.load(std::memory_order_relaxed);
}

inline void NoteParentLinkChange()
{
    gParentLinkEpoch.fetch_add(1, std::memory_order_relaxed);
    NoteHierarchyChange();
}
} // namespace Zorvo
