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
} // namespace Zorvo
