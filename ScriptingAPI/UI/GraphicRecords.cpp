#include "ScriptingAPI/UI/GraphicRecords.h"

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGeometryBlock.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/HierarchyEpoch.h"
#include "Runtime/ObjectModel/RegistryRemovals.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Transform/RectTransform.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Bindings/NativeSpriteRead.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"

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
    std::vector<uint32_t> listed;
    InPlaceGeometry geometry;
    uint64_t rebuilds = 0;
    // The epochs the generation was last taken at.
    uint64_t removals = UINT64_MAX;
    uint32_t components = 0, hierarchy = 0;
    uint32_t generation = 1;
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
} // namespace

GraphicRecord* GraphicRecords::s_Records = nullptr;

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


void GraphicRecords::List(uint32_t slot)
{
    RecordTable& table = TheRecordTable();
    GraphicRecord& record = table.records[slot - 1];
    if (record.ahead != nullptr)
    {
        // The lines of the object the mark reads (records stand for exact images) and its record.
        Image::PrefetchForMark(record.ahead);
        if (record.aheadSlot - 1 < table.records.size())
            __builtin_prefetch(&table.records[record.aheadSlot - 1], 1);
    }
    record.dirty = true;
    if (!record.listed)
    {
        record.listed = true;
        table.listed.push_back(slot);
    }
}

uint32_t GraphicRecords::Generation()
{
    RecordTable& table = TheRecordTable();
    const uint64_t removals = GetRegistryRemovalCount();
    const uint32_t components = Zorvo::GameObject::GetMessageSummaryEpoch();
    const uint32_t hierarchy = Zorvo::GetHierarchyEpoch();
    if (removals != table.removals || components != table.components || hierarchy != table.hierarchy)
    {
        table.removals = removals;
        table.components = components;
        table.hierarchy = hierarchy;
        if (++table.generation == 0)
            table.generation = 1;
    }
    return table.generation;
}

void GraphicRecords::ClearListed()
{
    RecordTable& table = TheRecordTable();
    for (uint32_t slot : table.listed)
        table.records[slot - 1].listed = false;
    table.listed.clear();
}

uint64_t GraphicRecords::RebuildCount()
{
    return TheRecordTable().rebuilds;
}

void GraphicRecords::RunPass()
{
    RecordTable& table = TheRecordTable();
    if (table.listed.empty())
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
    // The records' engine objects lie all over the heap: what the pass touches is asked for a few
    // records ahead, from addresses the record holds (no load waits on another).
    constexpr size_t kAhead = 8;
    auto prefetch = [&table](size_t at) {
        if (at >= table.listed.size())
            return;
        const GraphicRecord& ahead = table.records[table.listed[at] - 1];
        if (ahead.renderer == nullptr || !ahead.dirty || ahead.generation != table.generation)
            return;
        // Placements mostly lie in the order of the list; this covers a table out of order.
        __builtin_prefetch(ahead.placement);
        // A renderer in a block is written through the block (its range lies in a dense array).
        if (ahead.block == nullptr)
        {
            ahead.renderer->PrefetchForGeometry();
            ::UI::CanvasRenderer::PrefetchGeometryLines(ahead.lines);
        }
    };
    for (size_t i = 0; i < kAhead && i < table.listed.size(); ++i)
        prefetch(i);
    // A rebuild through a graphic may add records (the vector moves): slots are read afresh.
    // How far ahead a mark asks for the graphic it expects next.
    constexpr size_t kMarkAhead = 6;
    for (size_t i = 0; i < table.listed.size(); ++i)
    {
        prefetch(i + kAhead);
        GraphicRecord& record = table.records[table.listed[i] - 1];
        if (i + kMarkAhead < table.listed.size())
        {
            record.aheadSlot = table.listed[i + kMarkAhead];
            record.ahead = table.records[record.aheadSlot - 1].graphic;
        }
        else
        {
            record.ahead = nullptr;
            record.aheadSlot = 0;
        }
        if (!record.listed)
            continue;
        record.listed = false;
        if (!record.dirty || record.graphic == nullptr)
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
            RebuildThroughGraphic(*record.graphic);
            // What it ran may have destroyed or moved anything: every pointer is checked again.
            generation = Generation();
            canvasRead = false;
            lastSprite = nullptr;
            continue;
        }
        // A renderer still holding the block range it was last written into is read there alone.
        ::UI::CanvasGeometryRange* range =
            record.block != nullptr ? record.block->FindOwnedRange(record.blockRange, record.renderer) : nullptr;
        // A culled graphic keeps its vertices out of date until it is marked again.
        if (range != nullptr ? range->cull : record.renderer->GetCull())
            continue;
        const ::UI::RectPlacement& placement = *record.placement;
        const ::UI::RectTransform::Rect& r = placement.IsMade() ? placement.rect : record.rect->GetRect();
        geometry.Clear();
        if (r.width >= 0 && r.height >= 0)
        {
            if (record.sprite != nullptr && record.sprite != lastSprite)
            {
                lastSprite = record.sprite;
                facts = ReadSpriteInPlace(*record.sprite);
                fractions = Image::PaddingFractions(facts.padding, facts.rect);
            }
            const Vector2f& pivot = placement.pivot;
            Image::FillFromRecord(geometry, record, Rect::Make(r.x, r.y, r.width, r.height), Vector2{pivot.x, pivot.y},
                                  referencePixelsPerUnit, facts, fractions);
        }
        static_assert(sizeof(CanvasQuadValues) == sizeof(::UI::CanvasQuad) &&
                          offsetof(CanvasQuadValues, colour) == offsetof(::UI::CanvasQuad, color),
                      "script quads have the native layout");
        const auto* quads = reinterpret_cast<const ::UI::CanvasQuad*>(geometry.Quads());
        if (range == nullptr ||
            !::UI::CanvasRenderer::SetQuadsInOwnedRange(*record.block, record.blockRange, *range, quads, geometry.QuadCount()))
        {
            if (!record.renderer->SetQuadsInBlock(quads, geometry.QuadCount()))
                record.renderer->SetQuads(quads, geometry.QuadCount());
            TakeGeometryPlace(record);
        }
        record.dirty = false;
        ++table.rebuilds;
    }
    table.listed.clear();
}
} // namespace ZorvoEngine::UI
