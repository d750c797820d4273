#pragma once
// The occlusion kit's queries over a checked tome.
//
// Portal visibility: the cell holding the eye sees the whole screen; through every open portal that
// lies in the frustum, the next cell sees the part of the screen that the portal's projected
// rectangle leaves of the cell's own. Each cell keeps the union of the rectangles it was reached
// with; the occlusion buffer is these rectangles with the camera. An object (or any box) is visible
// when it passes the frustum planes and its projected rectangle meets the rectangle of one of its
// cells; a box that lies partly outside every cell passes on the planes alone.
//
// Rectangles are in normalised device coordinates ([-1, 1] on both axes); a box with a corner at or
// behind the eye's plane covers the whole screen.

#include <cstddef>
#include <cstdint>

#include "Platform/Umbra/UmbraTome.h"

namespace Umbra
{
constexpr int kMaxCameraPlanes = 16;

struct Plane
{
    float x, y, z, d; // inside: x * px + y * py + z * pz + d >= 0
};

struct CameraDesc
{
    float worldToClip[16]; // column-major: clip = M * (x, y, z, 1)
    float eye[3];
    Plane planes[kMaxCameraPlanes];
    int planeCount = 0;
};

struct Rect
{
    float minX, minY, maxX, maxY; // empty when minX > maxX
};

// Cell rectangles and the camera they were made for.
struct OcclusionBuffer
{
    const Tome* tome = nullptr;
    CameraDesc camera;
    Rect* cellRects = nullptr; // one per cell
    uint32_t cellCount = 0;
    bool valid = false; // a query filled it
};

struct IndexList
{
    int32_t* indices = nullptr;
    int size = 0;
    int capacity = 0;
};

// One query's result: the visible static objects (ascending object numbers), the visible cells and
// the occlusion buffer.
struct Visibility
{
    IndexList* objects = nullptr;
    IndexList* cells = nullptr;
    OcclusionBuffer* buffer = nullptr;
};

enum QueryStatus
{
    kQueryOk = 0,
    kQueryEmpty = 1,        // nothing to do (no tome)
    kQueryOutsideData = 5,  // the eye lies in no cell: the data cannot answer for this camera
};

// Portal states: bit i of word i / 32 set = portal i open. Null: every portal open.
// Fills the visibility for the static objects [n * jobIndex / jobCount, n * (jobIndex + 1) / jobCount)
// and the whole buffer and cell list.
QueryStatus QueryPortalVisibility(const Tome& tome, const uint32_t* portalStates, const CameraDesc& camera, Visibility& out,
                                  int jobIndex, int jobCount);

// Combines the results of a split query into the first: object lists appended in order without
// repeats, cell lists joined, cell rectangles united.
void MergeVisibility(Visibility& into, const Visibility* others, int count);

// A box (centre, extents) against the buffer: true when it may be seen.
bool IsBoxVisible(const OcclusionBuffer& buffer, const float centre[3], const float extents[3]);

// A light's box against the buffer's cells: true when it reaches a cell that is seen or lies partly
// outside every cell (its light may fall on what is seen).
bool BoxReachesVisibleCells(const OcclusionBuffer& buffer, const float min[3], const float max[3]);

// The screen rectangle of a box under the matrix; full screen when a corner lies at or behind the eye.
Rect ProjectBox(const float worldToClip[16], const float min[3], const float max[3]);
bool BoxInsidePlanes(const Plane* planes, int count, const float min[3], const float max[3]);

// Shadow casters of one light. The workspace keeps the boxes that receive shadows in view (the
// visible cells and the caller's receiver boxes) and the light; a caster passes when its box,
// swept along the light's direction over the reach (grown by the reach on every side for a point
// light, whose direction is zero), meets one of them.
constexpr int kMaxShadowReceivers = 64;
struct ShadowWorkspace
{
    TomeBox receivers[kMaxShadowReceivers];
    int receiverCount = 0;
    float lightDirection[3] = {0, 0, 1};
    float reach = 0; // how far shadows are followed along the light
    bool all = true;  // nothing to narrow with: every caster passes
};
void PrepareShadowWorkspace(ShadowWorkspace& workspace, const Visibility* visibility, const float lightDirection[3],
                            const TomeBox* receivers, int receiverCount, float reach);
bool ShadowCasterPasses(const ShadowWorkspace& workspace, const float min[3], const float max[3]);
} // namespace Umbra
