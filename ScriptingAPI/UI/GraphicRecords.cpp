#include "ScriptingAPI/UI/GraphicRecords.h"

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGeometryBlock.h"
#include "Runtime/Canvas/CanvasQuadWriting.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/HierarchyEpoch.h"
#include "Runtime/ObjectModel/RegistryRemovals.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Transform/RectTransform.h"
#include "Platform/Managed/Type.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Bindings/NativeSpriteRead.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ZorvoEngine::UI
{
namespace
{
struct RecordTable
{
    std::vector<GraphicRecord> records;
    std::vector<uint32_t> freeSlots;
    // The listed slots' storage (GraphicRecords::s_Marks counts them).
    std::vector<uint32_t> listed;
    InPlaceGeometry geometry;
    uint64_t rebuilds = 0;
    // Why marks are closed: rebuilds in place are off, a graphic stage runs.
    bool inPlaceOff = false, inGraphicStages = false;
};

RecordTable& TheRecordTable()
{
    static RecordTable* table = new RecordTable();
    return *table;
}

// A record whose engine pointers may no longer hold goes through its graphic, as the queue would
// have rebuilt it; the graphic takes them again.
void RebuildThroughGraphic(Graphic& graphic)
{
    Ref<Graphic> held(&graphic);
    try
    {
        if (!System::detail::EngineRefIsNull(&graphic))
            graphic.Rebuild(RebuildStage::GraphicPrepare);
    }
    catch (const System::ManagedException& e)
    {
        Ref<Transform> context;
        try
        {
            context = graphic.get_transform();
        }
        catch (const System::ManagedException&)
        {
        }
        Debug::LogException(e.Get(), context);
    }
}
// RectPlacement::IsMade on the four floats at once: made unless each is a zero of either sign.
inline bool PlacementMade(const ::UI::RectPlacement& placement)
{
#if defined(__SSE2__)
    static_assert(offsetof(::UI::RectPlacement, rect) == 0 && sizeof(::UI::RectTransformRect) == 4 * sizeof(float),
                  "a placement starts with its rectangle's four floats");
    return _mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(&placement.rect.x), _mm_setzero_ps())) != 0;
#else
    return placement.IsMade();
#endif
}
} // namespace

GraphicRecord* GraphicRecords::s_Records = nullptr;
GraphicRecords::MarkState GraphicRecords::s_Marks;

void GraphicRecords::GrowListed()
{
    RecordTable& table = TheRecordTable();
    table.listed.resize(std::max<size_t>(64, table.listed.size() * 2));
    s_Marks.listed = table.listed.data();
    s_Marks.listedCapacity = uint32_t(table.listed.size());
}

void GraphicRecords::SetInGraphicStages(bool inStages)
{
    RecordTable& table = TheRecordTable();
    table.inGraphicStages = inStages;
    s_Marks.open = !table.inPlaceOff && !table.inGraphicStages;
}

void GraphicRecords::SetInPlaceOn(bool on)
{
    RecordTable& table = TheRecordTable();
    table.inPlaceOff = !on;
    s_Marks.open = !table.inPlaceOff && !table.inGraphicStages;
}

uint32_t GraphicRecords::Acquire(Graphic& graphic)
{
    RecordTable& table = TheRecordTable();
    uint32_t slot;
    if (!table.freeSlots.empty())
    {
        slot = table.freeSlots.back();
        table.freeSlots.pop_back();
    }
    else
    {
        table.records.emplace_back();
        s_Records = table.records.data();
        slot = uint32_t(table.records.size());
    }
    GraphicRecord& record = table.records[slot - 1];
    record = GraphicRecord{};
    record.graphic = &graphic;
    return slot;
}

void GraphicRecords::Release(uint32_t slot)
{
    RecordTable& table = TheRecordTable();
    // A listed slot stays in this frame's list; the pass skips it as unlisted.
    table.records[slot - 1] = GraphicRecord{};
    table.freeSlots.push_back(slot);
}


uint32_t GraphicRecords::Generation()
{
    MarkState& marks = s_Marks;
    const uint64_t removals = GetRegistryRemovalCount();
    const uint32_t components = Zorvo::GameObject::GetMessageSummaryEpoch();
    const uint32_t hierarchy = Zorvo::GetHierarchyEpoch();
    const uint32_t fieldWrites = System::Reflection::GetFieldWriteCount();
    if (removals != marks.removals || components != marks.components || hierarchy != marks.hierarchy ||
        fieldWrites != marks.fieldWrites)
    {
        marks.removals = removals;
        marks.components = components;
        marks.hierarchy = hierarchy;
        marks.fieldWrites = fieldWrites;
        if (++marks.generation == 0)
            marks.generation = 1;
    }
    return marks.generation;
}

void GraphicRecords::ClearListed()
{
    RecordTable& table = TheRecordTable();
    for (uint32_t i = 0; i < s_Marks.listedCount; ++i)
        table.records[s_Marks.listed[i] - 1].listed = false;
    s_Marks.listedCount = 0;
}

uint64_t GraphicRecords::RebuildCount()
{
    return TheRecordTable().rebuilds;
}

namespace
{
// How far ahead the pass asks for a record's engine objects, and how far ahead a mark asks for the
// graphic it expects next.
constexpr size_t kAhead = 8;
constexpr size_t kMarkAhead = 6;

// What every record of a run shares with the one before it, all checked for that one: the world
// generation, the canvas (not pixel perfect), the sprite (with a border or without), and the
// geometry block (that no build of its canvas reads).
struct SimpleRun
{
    uint32_t generation;
    const ::UI::Canvas* canvas;
    const ::Sprite* sprite;
    ::UI::CanvasGeometryBlock* block;
    Vector2 spriteSize;
    Vector4 fractions;
    Vector4 outer;
    bool bordered;
};

// The records after a simple quad written into its range, while each is one more of the same
// kind: listed and dirty, holding in the run's generation, of its canvas, sprite and block, one
// quad (not a bordered slice) into a range its renderer holds with four vertices, not culled, and
// a made rectangle of no negative size. Each is written as the general loop writes it; returns
// where the run ends (that record is left to the general loop, as are all records not of the run).
__attribute__((noinline)) size_t WriteSimpleRun(const SimpleRun& run, GraphicRecord* records, const uint32_t* listed,
                                                size_t i, size_t count, uint64_t& written)
{
    uint64_t n = 0;
    for (; i < count; ++i)
    {
        GraphicRecord& record = records[listed[i] - 1];
        if (!record.listed || !record.dirty || record.generation != run.generation || record.canvas != run.canvas ||
            record.sprite != run.sprite || record.block != run.block || (record.sliced && run.bordered))
            break;
        ::UI::CanvasGeometryRange* range = run.block->FindOwnedRange(record.blockRange, record.renderer);
        if (range == nullptr || range->cull || range->vertexCount != 4)
            break;
        const ::UI::RectPlacement& placement = *record.placement;
        if (!PlacementMade(placement))
            break;
        const ::UI::RectTransform::Rect& r = placement.rect;
        if (!(r.width >= 0 && r.height >= 0))
            break;
        // Asked for ahead and told to the mark, as the general loop does for each record.
        if (i + kAhead < count)
            __builtin_prefetch(records[listed[i + kAhead] - 1].placement);
        record.ahead = i + kMarkAhead < count ? records[listed[i + kMarkAhead] - 1].graphic : nullptr;
        record.listed = false;
        const Vector4 v = Image::DrawingEdges(Rect::Make(r.x, r.y, r.width, r.height), run.spriteSize,
                                              Vector2{placement.pivot.x, placement.pivot.y}, run.fractions,
                                              !record.sliced && record.preserveAspect);
        const CanvasQuadValues quad{Vector2{v.x, v.y}, Vector2{v.z, v.w}, Vector2{run.outer.x, run.outer.y},
                                    Vector2{run.outer.z, run.outer.w}, record.colour};
        ::UI::QuadWriting::WriteOneRangeQuad(*run.block, record.blockRange, *range,
                                             *reinterpret_cast<const ::UI::CanvasQuad*>(&quad));
        record.dirty = false;
        ++n;
    }
    written += n;
    return i;
}
} // namespace

void GraphicRecords::RunPass()
{
    RecordTable& table = TheRecordTable();
    // Marks are refused while the graphic stages run: the list stays as it is.
    const uint32_t* listed = s_Marks.listed;
    const size_t count = s_Marks.listedCount;
    if (count == 0)
        return;
    uint32_t generation = Generation();
    const bool inPlace = Graphic::GetRebuildInPlace();
    InPlaceGeometry& geometry = table.geometry;
    // Neighbouring images mostly share their canvas and sprite: each is read once per run of them.
    const ::UI::Canvas* lastCanvas = nullptr;
    bool canvasRead = false, pixelPerfect = false;
    float referencePixelsPerUnit = 100.0f;
    const ::Sprite* lastSprite = nullptr;
    SpriteInPlace facts;
    Vector4 fractions{};
    bool bordered = false;
    // The block last made safe to write (no build of its canvas reading it), the writes made here
    // into block ranges, and whether renderers write into blocks at all.
    const ::UI::CanvasGeometryBlock* writableBlock = nullptr;
    bool blocksEnabled = ::UI::CanvasRenderer::GetGeometryBlocksEnabled();
    // Rebuilds and range writes counted here, handed on before anything else may read them.
    uint64_t rebuilds = 0, rangeWrites = 0;
    auto handOnCounts = [&] {
        table.rebuilds += rebuilds;
        ::UI::CanvasRenderer::CountRangeWrites(rangeWrites);
        rebuilds = rangeWrites = 0;
    };
    // The records' engine objects lie all over the heap: what the pass touches is asked for a few
    // records ahead, from addresses the record holds (no load waits on another).
    auto prefetch = [&table, listed, count](size_t at) {
        if (at >= count)
            return;
        const GraphicRecord& ahead = table.records[listed[at] - 1];
        // Placements mostly lie in the order of the list; this covers a table out of order.
        __builtin_prefetch(ahead.placement);
        // A renderer in a block is written through the block (its range lies in a dense array);
        // the others are read only while their record holds.
        if (ahead.block == nullptr && ahead.renderer != nullptr && ahead.dirty && ahead.generation == s_Marks.generation)
        {
            ahead.renderer->PrefetchForGeometry();
            ::UI::CanvasRenderer::PrefetchGeometryLines(ahead.lines);
        }
    };
    for (size_t i = 0; i < kAhead && i < count; ++i)
        prefetch(i);
    // A rebuild through a graphic may add records (the vector moves): slots are read afresh.
    for (size_t i = 0; i < count; ++i)
    {
        prefetch(i + kAhead);
        GraphicRecord& record = table.records[listed[i] - 1];
        record.ahead = i + kMarkAhead < count ? table.records[listed[i + kMarkAhead] - 1].graphic : nullptr;
        if (!record.listed)
            continue;
        record.listed = false;
        // (A free slot is never listed: releasing clears the mark.)
        if (!record.dirty)
            continue;
        const ::UI::Canvas* canvas = record.canvas;
        const bool holds = record.generation == generation && inPlace;
        if (holds && (!canvasRead || canvas != lastCanvas))
        {
            lastCanvas = canvas;
            canvasRead = true;
            pixelPerfect = canvas != nullptr && canvas->GetPixelPerfect();
            referencePixelsPerUnit = canvas != nullptr ? canvas->GetReferencePixelsPerUnit() : 100.0f;
        }
        if (!holds || pixelPerfect)
        {
            handOnCounts();
            RebuildThroughGraphic(*record.graphic);
            // What it ran may have destroyed or moved anything: every pointer is checked again.
            generation = Generation();
            canvasRead = false;
            lastSprite = nullptr;
            writableBlock = nullptr;
            blocksEnabled = ::UI::CanvasRenderer::GetGeometryBlocksEnabled();
            continue;
        }
        // A renderer still holding the block range it was last written into is read there alone.
        ::UI::CanvasGeometryRange* range =
            record.block != nullptr ? record.block->FindOwnedRange(record.blockRange, record.renderer) : nullptr;
        // A culled graphic keeps its vertices out of date until it is marked again.
        if (range != nullptr ? range->cull : record.renderer->GetCull())
            continue;
        const ::UI::RectPlacement& placement = *record.placement;
        const ::UI::RectTransform::Rect& r = PlacementMade(placement) ? placement.rect : record.rect->GetRect();
        static_assert(sizeof(CanvasQuadValues) == sizeof(::UI::CanvasQuad) &&
                          offsetof(CanvasQuadValues, colour) == offsetof(::UI::CanvasQuad, color),
                      "script quads have the native layout");
        // One quad (a simple image, or a sliced one whose sprite has no border) is made here, as
        // FillFromRecord makes it; the others are filled into the geometry.
        CanvasQuadValues single;
        const CanvasQuadValues* filled = &single;
        uint32_t quadCount = 0;
        if (r.width >= 0 && r.height >= 0)
        {
            if (record.sprite != nullptr && record.sprite != lastSprite)
            {
                lastSprite = record.sprite;
                facts = ReadSpriteInPlace(*record.sprite);
                fractions = Image::PaddingFractions(facts.padding, facts.rect);
                bordered = facts.border.get_squaredLength() > 0.0f;
            }
            const Vector2f& pivot = placement.pivot;
            const Rect rect = Rect::Make(r.x, r.y, r.width, r.height);
            if (record.sprite != nullptr && !(record.sliced && bordered))
            {
                const Vector4 v = Image::DrawingEdges(rect, Vector2{facts.rect.m_Width, facts.rect.m_Height},
                                                      Vector2{pivot.x, pivot.y}, fractions, !record.sliced && record.preserveAspect);
                single = CanvasQuadValues{Vector2{v.x, v.y}, Vector2{v.z, v.w}, Vector2{facts.outer.x, facts.outer.y},
                                          Vector2{facts.outer.z, facts.outer.w}, record.colour};
                quadCount = 1;
            }
            else
            {
                geometry.Clear();
                Image::FillFromRecord(geometry, record, rect, Vector2{pivot.x, pivot.y}, referencePixelsPerUnit, facts,
                                      fractions);
                filled = geometry.Quads();
                quadCount = geometry.QuadCount();
            }
        }
        const auto* quads = reinterpret_cast<const ::UI::CanvasQuad*>(filled);
        if (quadCount == 1 && range != nullptr && range->vertexCount == 4 && blocksEnabled)
        {
            // The one quad of a range the renderer holds is written here, as SetQuadsInOwnedRange
            // writes it; whether the canvas's build reads the block is asked once per run of it.
            if (record.block != writableBlock)
            {
                ::UI::Canvas& owner = record.block->GetOwner();
                if (owner.IsBuildInFlight())
                    owner.CompleteJobs();
                writableBlock = record.block;
            }
            ::UI::QuadWriting::WriteOneRangeQuad(*record.block, record.blockRange, *range, *quads);
            ++rangeWrites;
            record.dirty = false;
            ++rebuilds;
            // A sprite's quad made here: the records after it that are more of the same go through
            // the run's tight loop, and the general loop goes on with the one that ends the run.
            if (filled == &single)
            {
                const SimpleRun run{generation, canvas, record.sprite, record.block,
                                    Vector2{facts.rect.m_Width, facts.rect.m_Height}, fractions, facts.outer, bordered};
                const size_t end = WriteSimpleRun(run, table.records.data(), listed, i + 1, count, rebuilds);
                rangeWrites += end - (i + 1);
                i = end - 1;
            }
            continue;
        }
        else if (range == nullptr ||
                 !::UI::CanvasRenderer::SetQuadsInOwnedRange(*record.block, record.blockRange, *range, quads, quadCount))
        {
            if (!record.renderer->SetQuadsInBlock(quads, quadCount))
                record.renderer->SetQuads(quads, quadCount);
            TakeGeometryPlace(record);
        }
        record.dirty = false;
        ++rebuilds;
    }
    handOnCounts();
    s_Marks.listedCount = 0;
}
} // namespace ZorvoEngine::UI
