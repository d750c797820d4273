#pragma once
// What the rebuild of a plain image reads, kept in one native table so that the per-frame pass can
// refill the vertices of many dirty images without visiting their script objects: the engine
// objects it reads (renderer, rect transform, canvas, sprites), taken by the image's last general
// rebuild, and the image's own fields, taken at every dirty mark. The engine pointers hold while no
// object has been destroyed, no component list and no hierarchy has changed since they were taken
// (the world generation); otherwise the image is rebuilt the general way, which takes them again.

#include "Runtime/Canvas/CanvasRenderer.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstddef>
#include <cstdint>

class Sprite;
namespace UI
{
class Canvas;
class RectTransform;
struct RectPlacement;
} // namespace UI

namespace ZorvoEngine::UI
{
class Graphic;

// The fields a dirty mark reads and writes come first, on the record's first line (records are
// line aligned); the rest is read by the pass alone.
struct alignas(64) GraphicRecord
{
    uint32_t generation = 0; // 0: to be taken again
    // The colour and the graphic colour it was made from (converted again only when that changes).
    Color32 colour{};
    Color colourSource{};
    // The sprite drawn (null: the plain quad) and the image's own sprite, whose pixels per unit
    // scale a sliced border (null: none, 100).
    const ::Sprite* sprite = nullptr;
    const ::Sprite* ownSprite = nullptr;
    // The graphic listed a few places after this one in the last pass, and its slot: marks come
    // mostly in the same order every frame, so a mark asks for that one's lines early (a hint
    // only: it may be gone).
    const Graphic* ahead = nullptr;
    uint32_t aheadSlot = 0;
    bool sliced = false;
    bool preserveAspect = false;
    bool fillCenter = false;
    // Vertices out of date; listed for this frame's pass.
    bool dirty = false;
    bool listed = false;

    Graphic* graphic = nullptr; // null: a free slot
    ::UI::CanvasRenderer* renderer = nullptr;
    ::UI::RectTransform* rect = nullptr;
    const ::UI::RectPlacement* placement = nullptr; // the rect transform's rectangle and pivot
    const ::UI::Canvas* canvas = nullptr;            // null: the graphic has none
    // Where the renderer's geometry lay after the last write (prefetched by the next pass), and the
    // geometry block range it was written into (null, -1: none), written again through the block
    // while the renderer still holds it.
    ::UI::CanvasGeometryLines lines;
    ::UI::CanvasGeometryBlock* block = nullptr;
    int32_t blockRange = -1;
};
static_assert(offsetof(GraphicRecord, listed) < 64, "a mark reads one line of its record");

// Where the record's renderer keeps its geometry now (after a write through the renderer).
inline void TakeGeometryPlace(GraphicRecord& record)
{
    record.renderer->GetGeometryLines(record.lines);
    record.block = record.renderer->GetGeometryBlock();
    record.blockRange = record.renderer->GetGeometryBlockRange();
}

class GraphicRecords
{
public:
    // Slots are 1-based; 0 is no record.
    static uint32_t Acquire(Graphic& graphic);
    static void Release(uint32_t slot);
    static GraphicRecord& At(uint32_t slot) { return s_Records[slot - 1]; }
    // Marks the record's vertices out of date and lists it for the pass.
    static void List(uint32_t slot);
    // The present world generation (never 0).
    static uint32_t Generation();
    // Refills every listed record whose pointers still hold; the others are rebuilt through their
    // graphic. Runs inside the rebuild queue's graphic stages.
    static void RunPass();
    // Forgets what is listed (the pass failed).
    static void ClearListed();
    // Rebuilds done from records so far.
    static uint64_t RebuildCount();

private:
    // The table's records (they move when it grows), read inline by every mark.
    static GraphicRecord* s_Records;
};
} // namespace ZorvoEngine::UI
