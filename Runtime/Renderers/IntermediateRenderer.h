#pragma once
// One-frame renderers without a game object: code that wants something drawn by the cameras (a
// terrain patch, a canvas batch) creates one with a matrix, a box, a material and a layer; it joins
// one camera's list or the scene's global list, and clearing the list destroys it.
#include <cstdint>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ShaderKeywords.h"

class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer();
    ~IntermediateRenderer() override;

    // Matrix, world box and transform type are final from here on.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int materialID, int layer, uint8_t castShadows,
                    bool receiveShadows);

    void UpdateTransformInfo() override {}
    int GetMaterialCount() const override { return 1; }
    Material* GetMaterial(int) const override;
    int GetMaterialID() const { return m_MaterialID; }
    int GetLayer() const override { return int(m_Layer); }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    void RendererBecameVisible() override { m_InView = true; }
    void RendererBecameInvisible() override { m_InView = false; }
    bool IsInView() const { return m_InView; }
    uint32_t GetCustomPropertiesHash() const override;

    virtual Mesh* GetMesh() const { return nullptr; }
    virtual void OnResourceDeleted() = 0;
    virtual void OnResourceChanged() {}

    // The embedded per-draw block; point the base's block pointer at it (or at a block of one's own).
    MaterialPropertyBlock& GetEmbeddedPropertyBlock() { return m_Properties; }

protected:
    int m_MaterialID = 0;
    MaterialPropertyBlock m_Properties;
    uint32_t m_Layer = 0;
    bool m_InView = false;
};

// Draws one sub-mesh of a mesh.
class MeshIntermediateRenderer final : public IntermediateRenderer, public MeshIntermediateUser
{
public:
    MeshIntermediateRenderer() = default;
    ~MeshIntermediateRenderer() override;

    void SetMesh(Mesh* mesh, int subMesh);
    Mesh* GetMesh() const override { return m_Mesh; }
    int GetSubMeshIndex() const { return m_SubMeshIndex; }
    int GetSubsetIndex(int) const override { return m_SubMeshIndex; }
    bool CanBatch() const override { return m_Mesh != nullptr; }
    void Render(int subsetIndex, const Quillon::ChannelAssigns& channels) override;
    void OnResourceDeleted() override { m_Mesh = nullptr; }
    void DestroyIntermediate() override;

    // The mesh tells its intermediate users.
    void OnMeshDeleted() override { OnResourceDeleted(); }
    void OnMeshBoundsChanged() override { OnResourceChanged(); }

private:
    Mesh* m_Mesh = nullptr;
    int m_SubMeshIndex = 0;
};

// Draws prepared ranges of one vertex and one index buffer.
class CanvasBatchIntermediateRenderer final : public IntermediateRenderer
{
public:
    struct DrawRange
    {
        DrawBuffersRange range;
        const MaterialPropertyBlock* properties;
    };

    CanvasBatchIntermediateRenderer();
    ~CanvasBatchIntermediateRenderer() override;

    void SetBuffers(VertexBuffer* vertices, VertexDeclaration* declaration, int stride, IndexBuffer* indices,
                    uint16_t customSortKey);
    void AddDrawRange(const DrawBuffersRange& range, const MaterialPropertyBlock* properties);
    int GetDrawRangeCount() const { return int(m_Ranges.size()); }
    // The shader variant the ranges are drawn in.
    void SetShaderKeywords(const ShaderKeywordSet& keywords) { m_Keywords = keywords; }
    const ShaderKeywordSet* GetShaderKeywords() const override { return m_Keywords.IsEmpty() ? nullptr : &m_Keywords; }
    uint16_t GetRendererSortValue() const override { return m_CustomSortKey; }
    void Render(int subsetIndex, const Quillon::ChannelAssigns& channels) override;
    void OnResourceDeleted() override { m_Ranges.clear_dealloc(); }
    void DestroyIntermediate() override;

private:
    uint16_t m_CustomSortKey = 0;
    VertexBuffer* m_VertexBuffer = nullptr;
    IndexBuffer* m_IndexBuffer = nullptr;
    int m_Stride = 0;
    VertexDeclaration* m_Declaration = nullptr;
    dynamic_array<DrawRange> m_Ranges;
    ShaderKeywordSet m_Keywords;
};

// A camera's (or the scene's) one-frame renderers with their world boxes, for culling.
class IntermediateRendererList
{
public:
    IntermediateRendererList();
    ~IntermediateRendererList();
    IntermediateRendererList(const IntermediateRendererList&) = delete;
    IntermediateRendererList& operator=(const IntermediateRendererList&) = delete;

    void Add(BaseRenderer* renderer);
    // Destroys the renderers from that index on and truncates both arrays there.
    void Clear(int firstIndex = 0);
    int GetCount() const { return int(m_Nodes.size()); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBoxes() const { return m_Boxes.data(); }
    BaseRenderer* GetRenderer(int index) const { return m_Nodes[size_t(index)].renderer; }

private:
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Boxes;
};

// Creates the renderer and adds it to the given camera list, or else to the renderer scene's global
// list (which the player loop empties after rendering).
MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, int materialID, int layer,
                                                      uint8_t castShadows, bool receiveShadows, int subMesh,
                                                      IntermediateRendererList* list = nullptr);
// The same without joining a list or the scene: the caller hands it to one camera
// (Camera::AddIntermediateRenderer), which destroys it with the camera's other one-frame renderers.
MeshIntermediateRenderer* CreateMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, int materialID, int layer,
                                                         uint8_t castShadows, bool receiveShadows, int subMesh);
// The same without joining a list: the caller hands it to one camera (Camera::AddIntermediateRenderer),
// which destroys it with the camera's other one-frame renderers.
CanvasBatchIntermediateRenderer* CreateCanvasBatchIntermediateRenderer(
    VertexBuffer* vertices, VertexDeclaration* declaration, int stride, IndexBuffer* indices, const Matrix4x4f& matrix,
    uint16_t customSortKey, const AABB& localBounds, int materialID, int layer, uint8_t castShadows, bool receiveShadows);
CanvasBatchIntermediateRenderer* AddCanvasBatchIntermediateRenderer(
    VertexBuffer* vertices, VertexDeclaration* declaration, int stride, IndexBuffer* indices, const Matrix4x4f& matrix,
    uint16_t customSortKey, const AABB& localBounds, int materialID, int layer, uint8_t castShadows,
    bool receiveShadows, IntermediateRendererList* list = nullptr);

// The per-class block pools (start-up and shutdown).
void CreateIntermediateRendererPools();
void DestroyIntermediateRendererPools();
