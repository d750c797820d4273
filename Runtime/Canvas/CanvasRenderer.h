#pragma once
// The component through which every UI element is drawn: it keeps the element's mesh, materials,
// texture, colour, clipping and cull state, records what changed in a dirty word, and copies the
// changes into its canvas's render items when the canvas asks. It draws nothing itself.

#include "Runtime/Canvas/CanvasData.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/ObjectModel/Component.h"

#include <cstdint>

class Mesh;
class Material;
class Texture;
class SharedMeshData;
class VertexData;

namespace UI
{
class Canvas;
class CanvasGeometryBlock;
struct CanvasGeometryRange;

enum CanvasRendererDirtyBits
{
    kDirtyCanvasBounds = 0x001,
    kDirtyTransform = 0x002,
    kDirtyLocalBounds = 0x004,
    kDirtyMaterials = 0x008,
    kDirtyClipping = 0x010,
    kDirtyMesh = 0x020,
    kDirtyColor = 0x040,
    kDirtyGroupAlpha = 0x080,
    kDirtyItemIndex = 0x100,
    kDirtyCull = 0x200,
    kDirtyCleared = 0x400,
    kDirtyRebatch = 0x800
};

// Geometry handed straight to a renderer: one sub-mesh of triangles over the streams, as a mesh
// built from the same streams would hold it. Every stream but the positions may be null (the
// channel is absent); every index lies below vertexCount and their number is a multiple of three.
struct CanvasGeometryInput
{
    uint32_t vertexCount = 0;
    const Vector3f* positions = nullptr;
    const Vector3f* normals = nullptr;
    const ColorRGBA32* colors = nullptr;
    const Vector2f* uv0 = nullptr;
    const Vector2f* uv1 = nullptr;
    const Vector4f* tangents = nullptr;
    const int32_t* indices = nullptr;
    uint32_t indexCount = 0;
};

// An image quad: its corners drawn from min, (min.x, max.y), max round to (max.x, min.y), texture
// coordinates the same way, one colour; the normal, tangent and second coordinates are the defaults
// (0, 0, -1), (1, 0, 0, -1) and (0, 0). Its two triangles are (0, 1, 2) and (2, 3, 0).
struct CanvasQuad
{
    Vector2f min, max;
    Vector2f uvMin, uvMax;
    ColorRGBA32 color;
};

// Where a renderer's geometry lay after a write: its block, vertices, indices and sub-meshes. A pass
// over many renderers keeps them to ask for the lines early the next time; they are only ever
// prefetched (a stale address is harmless), never read through.
struct CanvasGeometryLines
{
    const void* block = nullptr;
    const void* vertices = nullptr;
    const void* indices = nullptr;
    const void* subMeshes = nullptr;
    const void* rendererSubMeshes = nullptr;
    uint32_t blockBytes = 0;
    uint32_t vertexBytes = 0;
    uint32_t indexBytes = 0;
};

// The sub-meshes a renderer draws: its own list, or the one range of its geometry block.
struct CanvasSubMeshes
{
    const SubMesh* first = nullptr;
    size_t count = 0;
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const SubMesh& operator[](size_t i) const { return first[i]; }
    const SubMesh* begin() const { return first; }
    const SubMesh* end() const { return first + count; }
};

class CanvasRenderer : public Zorvo::Component
{
    DECLARE_SERIALIZED_OBJECT_CLASS(CanvasRenderer, Zorvo::Component, ClassID_CanvasRenderer)
    ~CanvasRenderer() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;

    static void InitializeClass();

    void SetColor(const float color[4]);
    void GetColor(float color[4]) const;
    void EnableRectClipping(const Rectf& rect);
    void DisableRectClipping();
    void SetHasPopInstruction(bool value);
    bool GetHasPopInstruction() const { return m_HasPopInstruction; }
    void SetMaterialCount(int count);
    int GetMaterialCount() const { return int(m_Materials.size()); }
    void SetMaterial(Material* material, int index);
    int GetMaterialID(int index) const { return m_Materials[size_t(index)]; }
    void SetPopMaterialCount(int count);
    int GetPopMaterialCount() const { return int(m_PopMaterials.size()); }
    void SetPopMaterial(Material* material, int index);
    // The texture's graphics ID and whether it is an alpha-only 2D texture.
    void SetTexture(int textureID, bool alphaTexture);
    void SetMesh(Mesh* mesh);
    // Writes the geometry into the renderer's own buffers: no mesh in between, and the buffers are
    // reused once the canvas no longer reads them.
    void SetGeometry(const CanvasGeometryInput& input);
    // The same geometry SetGeometry makes of the quads' vertices and triangles, written into the
    // renderer's buffers in one pass.
    void SetQuads(const CanvasQuad* quads, uint32_t count);
    // The same geometry written into a range of the canvas's geometry block (see
    // CanvasGeometryBlock); false, with nothing changed, when the renderer cannot draw from it now
    // (no quads, not linked into its canvas, the block cannot hold them): SetQuads then.
    bool SetQuadsInBlock(const CanvasQuad* quads, uint32_t count);
    // The renderer keeps the geometry it draws in a store of its own (the block goes away, or the
    // renderer leaves the block's canvas).
    void MoveOutOfGeometryBlock();
    // Its block laid its range out in a new store.
    void OnGeometryBlockStoreChanged(int32_t range);
    bool IsInGeometryBlock() const { return m_Block != nullptr; }
    // The canvas whose block the renderer draws from (null: none).
    Canvas* GetGeometryBlockCanvas() const;
    // Whether SetQuadsInBlock uses blocks at all (on by default; tests compare both ways).
    static void SetGeometryBlocksEnabled(bool enabled);
    static bool GetGeometryBlocksEnabled();
    // A pass that sets the geometry of many renderers asks for what the next ones touch a few
    // renderers ahead: the renderer's own lines, and those of its geometry where it last lay.
    void PrefetchForGeometry() const;
    void GetGeometryLines(CanvasGeometryLines& lines) const;
    static void PrefetchGeometryLines(const CanvasGeometryLines& lines);
    void Clear();
    // The geometry last set (null when none), its sub-meshes and local bounds.
    const SharedMeshData* GetGeometry() const { return m_Geometry; }
    // In a geometry block, the sub-mesh and the bounds are its range's (valid until the block next
    // changes its ranges).
    CanvasSubMeshes GetSubMeshes() const;
    const MinMaxBounds& GetLocalBounds() const;
    void SetCull(bool cull);
    bool GetCull() const { return m_Cull; }
    int GetAbsoluteDepth() const { return m_MainLink.depth; }
    bool HasMoved() const { return (GetDirtyWord() & (kDirtyCanvasBounds | kDirtyTransform | kDirtyLocalBounds | kDirtyCleared)) != 0; }
    // With the changes written through its geometry block that it has yet to take.
    uint16_t GetDirtyWord() const;
    // Takes the changes written through its geometry block (listed for its canvas's sync).
    void TakeBlockChanges();
    // The block and range the geometry lies in now (null, -1: its own store); kept by a pass to
    // write the range again through the block (SetQuadsInRange).
    CanvasGeometryBlock* GetGeometryBlock() const { return m_Block; }
    int32_t GetGeometryBlockRange() const { return m_BlockRange; }
    // SetQuadsInBlock for the owner of a range, through the block alone (the renderer is not read):
    // false, with nothing changed, unless the owner holds the range now with the same vertex count
    // (its state there stands for it: a renderer in a block draws in the block's canvas).
    static bool SetQuadsInRange(CanvasGeometryBlock& block, int32_t range, const CanvasRenderer* owner,
                                const CanvasQuad* quads, uint32_t count);
    // The same for a range already found through the block's FindOwnedRange.
    static bool SetQuadsInOwnedRange(CanvasGeometryBlock& block, int32_t rangeIndex, CanvasGeometryRange& range,
                                     const CanvasQuad* quads, uint32_t count);
    // Writes done through SetQuadsInRange so far (with those a pass made inline, which it counts).
    static uint64_t GetRangeWriteCount();
    static void CountRangeWrites(uint64_t writes);
    Canvas* GetCanvas() const { return m_Canvas; }
    const CanvasRendererLink& GetMainLink() const { return m_MainLink; }
    const CanvasRendererLink& GetPopLink() const { return m_PopLink; }

    // Called by the canvas during its order rebuild.
    void SetParentCanvas(Canvas* canvas, bool pop);
    void SyncDirtyState();
    void MarkCanvasMoved() { m_CanvasMovedHint = true; }
    // The canvas is going away.
    void ForgetCanvas(const Canvas* canvas)
    {
        if (m_Canvas == canvas)
            m_Canvas = nullptr;
    }
    void OnTransformChanged(int mask);
    // OnTransformChanged where it only marks the renderer (true), else nothing (false).
    bool MarkMovedQuietly(int mask);
    // The same for a new order among siblings alone (the change mask with 0x80, without 0x20).
    bool MarkReorderedQuietly(int mask);
    void OnCanvasGroupChanged() { MarkDirty(kDirtyRebatch | kDirtyGroupAlpha); }
    // The canvas whose dirty list holds the renderer and its place there (kept by the canvas
    // manager), or null: a change while listed under its own canvas needs no new entry.
    void SetDirtyListed(Canvas* canvas, uint32_t index)
    {
        m_DirtyListedCanvas = canvas;
        m_DirtyListIndex = index;
    }
    Canvas* GetDirtyListedCanvas() const { return m_DirtyListedCanvas; }
    uint32_t GetDirtyListIndex() const { return m_DirtyListIndex; }

private:
    void MarkDirty(uint16_t bits)
    {
        m_Dirty = uint16_t(m_Dirty | bits);
        if (m_DirtyListedCanvas == nullptr || m_DirtyListedCanvas != m_Canvas)
            ListDirty();
    }
    // Lists the renderer as changed under its canvas (MarkDirty's slow half).
    void ListDirty();
    // OnTransformChanged past its plain moves.
    void OnTransformChangedInFull(int mask);
    void UpdateVertexCounts();
    void SyncItem(CanvasRendererLink& link, const dynamic_array<int32_t>& materials, const Matrix4x4f& matrix,
                  float groupAlpha, bool quiet);
    Canvas* FindCanvasAbove() const;
    // FindCanvasAbove, answered from the last search while no parent link and no component list
    // changed anywhere since: the nearest canvas follows from those alone.
    Canvas* FindCanvasAboveKept();
    [[gnu::noinline]] void SearchCanvasAbove(uint32_t links, uint32_t components);
    SharedMeshData* TakeWritableGeometry();
    // The writable geometry's vertex buffer for n vertices of the channels, in the default formats.
    VertexData& PrepareVertices(SharedMeshData& geometry, uint32_t n, uint32_t channels);
    // The one sub-mesh of the renderer's own geometry, in it and in the renderer's list.
    void StoreOneSubMesh(SharedMeshData& geometry, const SubMesh& sub);
    // Stores the one sub-mesh and the local bounds, and marks the mesh changed.
    void FinishGeometry(SharedMeshData& geometry, const SubMesh& sub, const MinMaxAABB& all, uint32_t n);
    void MarkCanvasOrderUpwards(Canvas* canvas);
    // Gives the range back and drops the renderer's reference on the block's store.
    void LeaveGeometryBlock();
    // Leaves the block and lets go of the geometry, its sub-meshes and bounds (SetMesh's first half).
    void DropGeometry();
    // A range of count quads in the block (its old one given back); false: the renderer keeps none.
    bool TakeBlockRange(CanvasGeometryBlock& block, uint32_t count);
    // Gives the range back to the block (its changes taken and its bounds kept); none is held after.
    void GiveBackBlockRange();
    void HoldBlockStore(CanvasGeometryBlock& block);

    // What a geometry write reads and writes first, together: a pass over many renderers touches
    // few of their lines.
    SharedMeshData* m_Geometry;
    Canvas* m_DirtyListedCanvas = nullptr;
    Canvas* m_Canvas;
    uint16_t m_Dirty;
    bool m_Cull;
    // The canvas geometry block whose range the geometry is (null: the geometry is the renderer's
    // own), and that range as the one sub-mesh drawn.
    CanvasGeometryBlock* m_Block = nullptr;
    int32_t m_BlockRange = -1;
    uint32_t m_DirtyListIndex = 0;
    MinMaxBounds m_LocalBounds;
    dynamic_array<SubMesh> m_SubMeshes;
    // The renderer's previous own geometry, written again once nothing else holds it.
    SharedMeshData* m_SpareGeometry;
    float m_Color[4];
    dynamic_array<int32_t> m_Materials;
    dynamic_array<int32_t> m_PopMaterials;
    int32_t m_Texture;
    bool m_AlphaTexture;
    bool m_RectClipping;
    Rectf m_ClipRect;
    bool m_HasPopInstruction;
    int32_t m_CountedVertices;
    int32_t m_CountedIndices;
    bool m_CanvasMovedHint;
    // The last FindCanvasAboveKept search: its answer and the two numbers it was made at (0: none).
    Canvas* m_SearchedCanvas = nullptr;
    uint32_t m_CanvasSearchLinks = 0;
    uint32_t m_CanvasSearchComponents = 0;
    CanvasRendererLink m_MainLink;
    CanvasRendererLink m_PopLink;
};
} // namespace UI
