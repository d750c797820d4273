#pragma once
// A static mesh in the scene: the mesh filter names the mesh, the mesh renderer draws one sub-mesh
// per material, optionally with a second mesh that supplies further vertex streams.
#include <cstdint>

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/Renderer.h"

// The mesh reference of the legacy mesh particle emitter (a class of the particle module, which builds
// on this one): the particle module installs its reader and writer; without them filters skip emitters.
struct MeshEmitterMeshAccess
{
    int (*getMeshID)(Zorvo::Component& emitter) = nullptr;
    void (*setMeshID)(Zorvo::Component& emitter, int instanceID) = nullptr;
};
void SetMeshEmitterMeshAccess(const MeshEmitterMeshAccess& access);

class MeshFilter : public Zorvo::Component
{
    DECLARE_OBJECT_CLASS(MeshFilter, Zorvo::Component, ClassID_MeshFilter)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit MeshFilter(int memLabel) : Zorvo::Component(memLabel) {}
    static void InitializeClass();

    void PostLoad(int mode) override;

    int GetMeshID() const { return m_Mesh.GetInstanceID(); }
    Mesh* GetSharedMesh() const { return m_Mesh; }
    void SetSharedMeshID(int instanceID);
    void SetSharedMesh(Mesh* mesh) { SetSharedMeshID(mesh != nullptr ? mesh->GetInstanceID() : 0); }
    void AssignMeshToRenderer();
    // The filter's own instance of its mesh (the mesh itself once the filter owns it).
    Mesh* GetInstantiatedMesh();

private:
    PPtr<Mesh> m_Mesh;
};

class MeshRenderer : public Renderer
{
    DECLARE_SERIALIZED_OBJECT_CLASS(MeshRenderer, Renderer, ClassID_MeshRenderer)
    ~MeshRenderer() override;
    static void InitializeClass();

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void UpdateLocalAABB() override;

    void Render(int subsetIndex, const Quillon::ChannelAssigns& channels) override;
    bool CanBatch() const override { return m_TreeFlag == 0; }
    // Static batch groups and small meshes of the run are merged (RenderNodeRuns).
    void RenderMultiple(const BatchItem* items, int count, const Quillon::ChannelAssigns& channels,
                        bool allowDynamicBatching) override;
    int GetStaticBatchIndex() const override;
    uint32_t GetMeshSortKey() const override;

    int GetSharedMeshID() const { return m_SharedMeshID; }
    void SetSharedMeshID(int instanceID);
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetAdditionalVertexStreams() const { return m_AdditionalVertexStreams; }
    void SetAdditionalVertexStreams(Mesh* mesh) { m_AdditionalVertexStreams = PPtr<Mesh>(mesh); }
    void UpdateCachedMesh();
    void SetTreeFlag(uint8_t flag) { m_TreeFlag = flag; }
    uint8_t GetTreeFlag() const { return m_TreeFlag; }

    // Message handlers.
    void OnMeshModified();
    void OnMeshDeleted() { m_CachedMesh = nullptr; }

private:
    MeshUserNode m_MeshNode;
    Mesh* m_CachedMesh = nullptr;
    int32_t m_SharedMeshID = 0;
    PPtr<Mesh> m_AdditionalVertexStreams;
    uint8_t m_TreeFlag = 0;
};
