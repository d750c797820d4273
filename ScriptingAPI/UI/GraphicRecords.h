#pragma once
// What the rebuild of a plain image reads, kept in one native table so that the per-frame pass can
// refill the vertices of many dirty images without visiting their script objects: the engine
// objects it reads (renderer, rect transform, canvas, sprites), taken by the image's last general
// rebuild, and the image's own fields, taken at a dirty mark and kept while nothing writes them. The
// engine pointers hold while no object has been destroyed, no component list and no hierarchy has
// changed since they were taken (the world generation); otherwise the image is rebuilt the general
// way, which takes them again. A mark of an image whose record stands lists its slot from the record
// alone, reading nothing of the image but its slot.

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

// What a dirty mark and the pass over a renderer in a geometry block read fill the record's first
// line (records are line aligned); the rest is read by a mark that asks the graphic and by the
// pass's other paths.
struct alignas(64) GraphicRecord
{
    uint32_t generation = 0; // 0: to be taken again
    // The colour, made from the graphic colour below (converted again only when that changes).
    Color32 colour{};
    // The sprite drawn (null: the plain quad).
    const ::Sprite* sprite = nullptr;
    ::UI::CanvasRenderer* renderer = nullptr;
    const ::UI::RectPlacement* placement = nullptr; // the rect transform's rectangle and pivot
    const ::UI::Canvas* canvas = nullptr;            // null: the graphic has none
    // The geometry block range the renderer was last written into (null, -1: none), written again
    // through the block while the renderer still holds it.
    ::UI::CanvasGeometryBlock* block = nullptr;
    // The graphic listed a few places after this one in the last pass: marks come mostly in the
    // same order every frame, so a mark asks early for the lines of that one that its own mark
    // will read (a hint only: it may be gone).
    const Graphic* ahead = nullptr;
    int32_t blockRange = -1;
    // Vertices out of date; listed for this frame's pass.
    bool dirty = false;
    bool listed = false;
    bool sliced : 1 = false;
    bool preserveAspect : 1 = false;
    bool fillCenter : 1 = false;
    // The image's own fields were taken at a mark and nothing has written them since, and the
    // graphic has nothing else to do at a mark (no listener, no vertices out of date the general
    // way): a mark lists the record without visiting the graphic while its generation is the
    // present one.
    bool standing : 1 = false;

    Color colourSource{};
    // The image's own sprite, whose pixels per unit scale a sliced border (null: none, 100).
    const ::Sprite* ownSprite = nullptr;
    Graphic* graphic = nullptr; // null: a free slot
    ::UI::RectTransform* rect = nullptr;
    // Where the renderer's geometry lay after the last write (prefetched by the next pass).
    ::UI::CanvasGeometryLines lines;
};
static_assert(offsetof(GraphicRecord, listed) < 63 && offsetof(GraphicRecord, colourSource) == 64,
              "a mark and the pass over a renderer in a block read one line of its record");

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
    static void List(uint32_t slot)
    {
        GraphicRecord& record = At(slot);
        record.dirty = true;
        if (!record.listed)
        {
            record.listed = true;
            if (s_Marks.listedCount == s_Marks.listedCapacity)
                GrowListed();
            s_Marks.listed[s_Marks.listedCount++] = slot;
        }
    }
    // The present world generation (never 0).
    static uint32_t Generation();
    // The fields a mark through a standing record asks: the epochs the generation was taken at,
    // and the list the pass takes its slots from.
    struct MarkState
    {
        uint64_t removals = UINT64_MAX;
        uint32_t components = 0, hierarchy = 0, fieldWrites = 0;
        uint32_t generation = 1;
        // Marks list standing records only while rebuilds in place are on and no graphic stage runs.
        bool open = true;
        uint32_t* listed = nullptr;
        uint32_t listedCount = 0, listedCapacity = 0;
    };
    static MarkState s_Marks;
    // The graphic stages begin or end (marks are refused while they run).
    static void SetInGraphicStages(bool inStages);
    static void SetInPlaceOn(bool on);
    // Refills every listed record whose pointers still hold; the others are rebuilt through their
    // graphic. Runs inside the rebuild queue's graphic stages.
    static void RunPass();
    // Forgets what is listed (the pass failed).
    static void ClearListed();
    // Rebuilds done from records so far.
    static uint64_t RebuildCount();

private:
    static void GrowListed();
    // The table's records (they move when it grows), read inline by every mark.
    static GraphicRecord* s_Records;
};
} // namespace ZorvoEngine::UI
