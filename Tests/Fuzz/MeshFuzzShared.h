#pragma once
// Shared by the mesh harnesses and their seed generator: the first byte of an input picks how the
// rest is read.
#include <cstdint>

enum MeshFuzzReadMode : uint8_t
{
    kMeshFuzzRead = 0,        // stored in the running byte order
    kMeshFuzzReadSwapped = 1, // stored in the other byte order
    kMeshFuzzReadMemory = 2,  // an in-memory copy (raw geometry, no compression)
    kMeshFuzzReadModeCount = 3,
};

// The packed-vector harness: the first byte picks the kind, the rest is its stored form.
enum PackedFuzzKind : uint8_t
{
    kPackedFuzzFloat = 0,
    kPackedFuzzInt = 1,
    kPackedFuzzQuat = 2,
    kPackedFuzzRotationCurve = 3,
    kPackedFuzzKindCount = 4,
};
