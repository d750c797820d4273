#pragma once
// Polygon references and status words shared by every navigation operation.

#include <cstdint>

typedef uint64_t NavPolyRef;
typedef uint32_t NavStatus;

constexpr NavStatus kNavFailure = 0x80000000u;
constexpr NavStatus kNavSuccess = 0x40000000u;
constexpr NavStatus kNavInProgress = 0x20000000u;
constexpr NavStatus kNavStatusDetailMask = 0x00ffffffu;
constexpr NavStatus kNavWrongMagic = 0x00000001u;
constexpr NavStatus kNavWrongVersion = 0x00000002u;
constexpr NavStatus kNavOutOfMemory = 0x00000004u;
constexpr NavStatus kNavInvalidParam = 0x00000008u;
constexpr NavStatus kNavBufferTooSmall = 0x00000010u;
constexpr NavStatus kNavOutOfNodes = 0x00000020u;
constexpr NavStatus kNavPartialResult = 0x00000040u;

inline bool NavStatusFailed(NavStatus status) { return (status & kNavFailure) != 0; }
inline bool NavStatusSucceeded(NavStatus status) { return (status & kNavSuccess) != 0; }
inline bool NavStatusInProgress(NavStatus status) { return (status & kNavInProgress) != 0; }
inline bool NavStatusDetail(NavStatus status, NavStatus detail) { return (status & detail) != 0; }

// Reference layout: bits 0-15 index, 16-19 kind, 20-47 tile slot, 48-63 salt.
enum NavPolyKind : unsigned
{
    kNavPolyKindGround = 0,
    kNavPolyKindOffMeshConnection = 1,
};

constexpr unsigned kNavRefIndexBits = 16;
constexpr unsigned kNavRefKindBits = 4;
constexpr unsigned kNavRefTileBits = 28;
constexpr unsigned kNavRefSaltBits = 16;

inline NavPolyRef EncodeNavPolyRef(uint32_t salt, uint32_t tile, uint32_t kind, uint32_t index)
{
    return (NavPolyRef(salt & 0xffffu) << 48) | (NavPolyRef(tile & 0x0fffffffu) << 20) |
           (NavPolyRef(kind & 0xfu) << 16) | NavPolyRef(index & 0xffffu);
}
inline uint32_t NavRefSalt(NavPolyRef ref) { return uint32_t(ref >> 48) & 0xffffu; }
inline uint32_t NavRefTile(NavPolyRef ref) { return uint32_t(ref >> 20) & 0x0fffffffu; }
inline uint32_t NavRefKind(NavPolyRef ref) { return uint32_t(ref >> 16) & 0xfu; }
inline uint32_t NavRefIndex(NavPolyRef ref) { return uint32_t(ref) & 0xffffu; }
inline bool IsOffMeshConnectionRef(NavPolyRef ref) { return NavRefKind(ref) == kNavPolyKindOffMeshConnection; }

// Number of area indices and of the cost table entries.
constexpr int kNavAreaCount = 32;
