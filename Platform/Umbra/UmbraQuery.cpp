#include "Platform/Umbra/UmbraQuery.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Memory/MemoryManager.h"

namespace Umbra
{
namespace
{
constexpr float kMinW = 1e-5f;

bool RectIsEmpty(const Rect& r) { return r.minX > r.maxX || r.minY > r.maxY; }

Rect EmptyRect() { return Rect{1, 1, -1, -1}; }
Rect FullRect() { return Rect{-1, -1, 1, 1}; }

Rect Intersect(const Rect& a, const Rect& b)
{
    return Rect{std::max(a.minX, b.minX), std::max(a.minY, b.minY), std::min(a.maxX, b.maxX), std::min(a.maxY, b.maxY)};
}

Rect Unite(const Rect& a, const Rect& b)
{
    if (RectIsEmpty(a))
        return b;
    if (RectIsEmpty(b))
        return a;
    return Rect{std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

bool Contains(const Rect& outer, const Rect& inner)
{
    return !RectIsEmpty(outer) && outer.minX <= inner.minX && outer.minY <= inner.minY && outer.maxX >= inner.maxX &&
           outer.maxY >= inner.maxY;
}

bool Overlaps(const Rect& a, const Rect& b) { return !RectIsEmpty(Intersect(a, b)); }

bool BoxesOverlap(const TomeBox& a, const float min[3], const float max[3])
{
    for (int i = 0; i < 3; ++i)
        if (a.max[i] < min[i] || a.min[i] > max[i])
            return false;
    return true;
}

bool PointInBox(const TomeBox& box, const float p[3])
{
    for (int i = 0; i < 3; ++i)
        if (p[i] < box.min[i] || p[i] > box.max[i])
            return false;
    return true;
}

bool PortalIsOpen(const uint32_t* states, uint32_t portal)
{
    return states == nullptr || (states[portal >> 5] & (1u << (portal & 31))) != 0;
}

// The cells a box with these rectangles may be seen in: true when one of its overlapping cells shows
// the rectangle, or when the cells cover less than the box (the rest lies outside the data).
bool BoxVisibleInCells(const OcclusionBuffer& buffer, const Rect& rect, const float min[3], const float max[3])
{
    const Tome& tome = *buffer.tome;
    const TomeCell* cells = tome.Cells();
    // Flat boxes still have a volume to compare.
    double volume = 1.0;
    float lo[3], hi[3];
    for (int i = 0; i < 3; ++i)
    {
        const float pad = (max[i] - min[i]) < 1e-3f ? 5e-4f : 0.0f;
        lo[i] = min[i] - pad;
        hi[i] = max[i] + pad;
        volume *= double(hi[i] - lo[i]);
    }
    double covered = 0.0;
    for (uint32_t c = 0; c < buffer.cellCount; ++c)
    {
        if (!BoxesOverlap(cells[c].box, lo, hi))
            continue;
        if (Overlaps(buffer.cellRects[c], rect))
            return true;
        double part = 1.0;
        for (int i = 0; i < 3; ++i)
            part *= double(std::max(0.0f, std::min(hi[i], cells[c].box.max[i]) - std::max(lo[i], cells[c].box.min[i])));
        covered += part;
    }
    return covered < volume * (1.0 - 1e-4);
}
} // namespace

Rect ProjectBox(const float m[16], const float min[3], const float max[3])
{
    Rect r{1e30f, 1e30f, -1e30f, -1e30f};
    for (int corner = 0; corner < 8; ++corner)
    {
        const float x = (corner & 1) ? max[0] : min[0];
        const float y = (corner & 2) ? max[1] : min[1];
        const float z = (corner & 4) ? max[2] : min[2];
        const float cx = m[0] * x + m[4] * y + m[8] * z + m[12];
        const float cy = m[1] * x + m[5] * y + m[9] * z + m[13];
        const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
        if (!(cw > kMinW))
            return FullRect();
        r.minX = std::min(r.minX, cx / cw);
        r.maxX = std::max(r.maxX, cx / cw);
        r.minY = std::min(r.minY, cy / cw);
        r.maxY = std::max(r.maxY, cy / cw);
    }
    return Intersect(r, FullRect());
}

bool BoxInsidePlanes(const Plane* planes, int count, const float min[3], const float max[3])
{
    for (int i = 0; i < count; ++i)
    {
        const Plane& p = planes[i];
        // The box corner farthest along the plane normal.
        const float x = p.x >= 0 ? max[0] : min[0];
        const float y = p.y >= 0 ? max[1] : min[1];
        const float z = p.z >= 0 ? max[2] : min[2];
        if (p.x * x + p.y * y + p.z * z + p.d < 0)
            return false;
    }
    return true;
}

QueryStatus QueryPortalVisibility(const Tome& tome, const uint32_t* portalStates, const CameraDesc& camera, Visibility& out,
                                  int jobIndex, int jobCount)
{
    const TomeHeader& h = tome.header;
    OcclusionBuffer& buffer = *out.buffer;
    buffer.tome = &tome;
    buffer.camera = camera;
    buffer.cellCount = h.cellCount;
    buffer.valid = false;
    out.objects->size = 0;
    out.cells->size = 0;
    for (uint32_t c = 0; c < h.cellCount; ++c)
        buffer.cellRects[c] = EmptyRect();

    const TomeCell* cells = tome.Cells();
    uint32_t start = h.cellCount;
    for (uint32_t c = 0; c < h.cellCount && start == h.cellCount; ++c)
        if (PointInBox(cells[c].box, camera.eye))
            start = c;
    if (start == h.cellCount)
        return kQueryOutsideData;

    // Cells to visit; a cell is pushed again only when its rectangle grew, and rectangles grow from a
    // finite set of edges, so the walk ends. The stack never holds more than the pushes allowed.
    const TomePortal* portals = tome.Portals();
    const size_t capacity = size_t(h.cellCount) * 4 + 16;
    uint32_t* stack = static_cast<uint32_t*>(ZORVO_MALLOC(kMemCulling, capacity * sizeof(uint32_t)));
    size_t top = 0;
    size_t budget = (size_t(h.cellCount) + h.portalCount) * 64 + 64;
    buffer.cellRects[start] = FullRect();
    stack[top++] = start;
    while (top > 0 && budget > 0)
    {
        --budget;
        const uint32_t cell = stack[--top];
        const Rect seen = buffer.cellRects[cell];
        for (uint32_t p = 0; p < h.portalCount; ++p)
        {
            const TomePortal& portal = portals[p];
            if (portal.cellA != cell && portal.cellB != cell)
                continue;
            if (!PortalIsOpen(portalStates, p) || !BoxInsidePlanes(camera.planes, camera.planeCount, portal.box.min, portal.box.max))
                continue;
            const uint32_t next = portal.cellA == cell ? portal.cellB : portal.cellA;
            const Rect through = Intersect(seen, ProjectBox(camera.worldToClip, portal.box.min, portal.box.max));
            if (RectIsEmpty(through) || Contains(buffer.cellRects[next], through))
                continue;
            buffer.cellRects[next] = Unite(buffer.cellRects[next], through);
            if (top < capacity)
                stack[top++] = next;
        }
    }
    ZORVO_FREE(kMemCulling, stack);

    for (uint32_t c = 0; c < h.cellCount; ++c)
        if (!RectIsEmpty(buffer.cellRects[c]) && out.cells->size < out.cells->capacity)
            out.cells->indices[out.cells->size++] = int32_t(c);
    buffer.valid = true;

    const uint32_t n = h.objectCount;
    const uint32_t count = uint32_t(std::max(jobCount, 1));
    const uint32_t job = uint32_t(std::clamp(jobIndex, 0, int(count) - 1));
    const uint32_t first = uint32_t(uint64_t(n) * job / count);
    const uint32_t end = uint32_t(uint64_t(n) * (job + 1) / count);
    const TomeObject* objects = tome.Objects();
    const uint32_t* refs = tome.CellRefs();
    for (uint32_t i = first; i < end; ++i)
    {
        const TomeObject& o = objects[i];
        // Cheapest first: an object whose cells are all unseen is hidden; one in a cell that sees
        // the whole screen needs only the planes; the others are projected.
        bool anySeen = o.cellRefCount == 0, anyFull = o.cellRefCount == 0;
        for (uint32_t k = 0; k < o.cellRefCount; ++k)
        {
            const Rect& r = buffer.cellRects[refs[o.firstCellRef + k]];
            anySeen = anySeen || !RectIsEmpty(r);
            anyFull = anyFull || (r.minX <= -1 && r.minY <= -1 && r.maxX >= 1 && r.maxY >= 1);
        }
        if (!anySeen || !BoxInsidePlanes(camera.planes, camera.planeCount, o.box.min, o.box.max))
            continue;
        bool visible = anyFull;
        if (!visible)
        {
            const Rect rect = ProjectBox(camera.worldToClip, o.box.min, o.box.max);
            for (uint32_t k = 0; k < o.cellRefCount && !visible; ++k)
                visible = Overlaps(buffer.cellRects[refs[o.firstCellRef + k]], rect);
        }
        if (visible && out.objects->size < out.objects->capacity)
            out.objects->indices[out.objects->size++] = int32_t(i);
    }
    return kQueryOk;
}

void MergeVisibility(Visibility& into, const Visibility* others, int count)
{
    if (count <= 0)
        return;
    const OcclusionBuffer& buffer = *into.buffer;
    const uint32_t objectCount = buffer.tome != nullptr ? buffer.tome->header.objectCount : 0;
    // Marks of the indices already listed.
    const size_t words = (std::max<size_t>(objectCount, buffer.cellCount) + 31) / 32;
    uint32_t* seen = static_cast<uint32_t*>(ZORVO_MALLOC(kMemCulling, std::max<size_t>(words, 1) * sizeof(uint32_t)));
    auto mergeLists = [&](IndexList& target, auto pick, uint32_t limit) {
        std::fill(seen, seen + words, 0u);
        for (int i = 0; i < target.size; ++i)
            if (uint32_t(target.indices[i]) < limit)
                seen[target.indices[i] >> 5] |= 1u << (target.indices[i] & 31);
        for (int r = 0; r < count; ++r)
        {
            const IndexList& from = *pick(others[r]);
            for (int i = 0; i < from.size; ++i)
            {
                const uint32_t index = uint32_t(from.indices[i]);
                if (index >= limit || (seen[index >> 5] & (1u << (index & 31))) != 0 || target.size >= target.capacity)
                    continue;
                seen[index >> 5] |= 1u << (index & 31);
                target.indices[target.size++] = int32_t(index);
            }
        }
    };
    mergeLists(*into.objects, [](const Visibility& v) { return v.objects; }, objectCount);
    mergeLists(*into.cells, [](const Visibility& v) { return v.cells; }, buffer.cellCount);
    ZORVO_FREE(kMemCulling, seen);
    for (int r = 0; r < count; ++r)
    {
        const OcclusionBuffer& other = *others[r].buffer;
        for (uint32_t c = 0; c < into.buffer->cellCount && c < other.cellCount; ++c)
            into.buffer->cellRects[c] = Unite(into.buffer->cellRects[c], other.cellRects[c]);
    }
}

bool IsBoxVisible(const OcclusionBuffer& buffer, const float centre[3], const float extents[3])
{
    float min[3], max[3];
    for (int i = 0; i < 3; ++i)
    {
        min[i] = centre[i] - extents[i];
        max[i] = centre[i] + extents[i];
    }
    if (!BoxInsidePlanes(buffer.camera.planes, buffer.camera.planeCount, min, max))
        return false;
    if (!buffer.valid || buffer.tome == nullptr)
        return true;
    return BoxVisibleInCells(buffer, ProjectBox(buffer.camera.worldToClip, min, max), min, max);
}

bool BoxReachesVisibleCells(const OcclusionBuffer& buffer, const float min[3], const float max[3])
{
    if (!buffer.valid || buffer.tome == nullptr)
        return true;
    // Every cell shows the full screen to the light: what is left is whether a seen cell is touched.
    return BoxVisibleInCells(buffer, FullRect(), min, max);
}

void PrepareShadowWorkspace(ShadowWorkspace& workspace, const Visibility* visibility, const float lightDirection[3],
                            const TomeBox* receivers, int receiverCount, float reach)
{
    workspace.receiverCount = 0;
    workspace.reach = reach;
    for (int i = 0; i < 3; ++i)
        workspace.lightDirection[i] = lightDirection[i];
    workspace.all = visibility == nullptr || visibility->buffer == nullptr || !visibility->buffer->valid;
    if (workspace.all)
        return;
    auto add = [&workspace](const TomeBox& box) {
        if (workspace.receiverCount < kMaxShadowReceivers)
        {
            workspace.receivers[workspace.receiverCount++] = box;
            return;
        }
        TomeBox& last = workspace.receivers[kMaxShadowReceivers - 1];
        for (int i = 0; i < 3; ++i)
        {
            last.min[i] = std::min(last.min[i], box.min[i]);
            last.max[i] = std::max(last.max[i], box.max[i]);
        }
    };
    const OcclusionBuffer& buffer = *visibility->buffer;
    const TomeCell* cells = buffer.tome->Cells();
    for (uint32_t c = 0; c < buffer.cellCount; ++c)
        if (!RectIsEmpty(buffer.cellRects[c]))
            add(cells[c].box);
    for (int i = 0; i < receiverCount; ++i)
        add(receivers[i]);
}

bool ShadowCasterPasses(const ShadowWorkspace& workspace, const float min[3], const float max[3])
{
    if (workspace.all)
        return true;
    const float* d = workspace.lightDirection;
    const bool point = d[0] == 0 && d[1] == 0 && d[2] == 0;
    float lo[3], hi[3];
    for (int i = 0; i < 3; ++i)
    {
        // A point light (no direction) may throw the caster's shadow any way within the reach.
        const float shift = d[i] * workspace.reach;
        lo[i] = min[i] + (point ? -workspace.reach : std::min(0.0f, shift));
        hi[i] = max[i] + (point ? workspace.reach : std::max(0.0f, shift));
    }
    for (int r = 0; r < workspace.receiverCount; ++r)
        if (BoxesOverlap(workspace.receivers[r], lo, hi))
            return true;
    return false;
}
} // namespace Umbra
