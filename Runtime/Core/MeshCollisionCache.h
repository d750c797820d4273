#pragma once
// The collision meshes the physics module builds for a mesh, cached in the mesh: one of kind 0 and
// one of kind 1 (the physics module decides what the kinds are), each built on first use.

#include <cstdint>

class Mesh;

// What the cache needs of the physics module, which installs it when it starts.
class CollisionMeshBuilder
{
public:
    virtual ~CollisionMeshBuilder() = default;
    // Builds a collision mesh of the kind with default cooking parameters; null when it cannot.
    virtual void* BuildCollisionMesh(Mesh& mesh, int kind) = 0;
    virtual void ReleaseCollisionMesh0(void* handle) = 0;
    virtual void ReleaseCollisionMesh1(void* handle) = 0;
};

void SetCollisionMeshBuilder(CollisionMeshBuilder* builder);
CollisionMeshBuilder* GetCollisionMeshBuilder();

class MeshCollisionCache
{
public:
    // Mesh flags that ask for a collision mesh to be built while loading.
    enum
    {
        kPrebuildMesh1 = 1 << 1,
        kPrebuildMesh0 = 1 << 2,
    };

    MeshCollisionCache() : m_Mesh0(nullptr), m_Mesh1(nullptr), m_Dirty(false) {}
    MeshCollisionCache(const MeshCollisionCache&) = delete;
    MeshCollisionCache& operator=(const MeshCollisionCache&) = delete;

    // The cached handle of the kind, built first when there is none; null without a physics module.
    void* GetMesh0(Mesh& mesh);
    void* GetMesh1(Mesh& mesh);
    // On the loading thread: builds the kinds the mesh's flags ask for that are not built yet.
    void Prebuild(Mesh& mesh, uint32_t meshFlags);
    // The mesh's geometry changed: marks the built meshes for rebuilding.
    void MarkDirty();
    // Gives both meshes back to the physics module.
    void Release();

    bool IsDirty() const { return m_Dirty; }
    void* PeekMesh0() const { return m_Mesh0; }
    void* PeekMesh1() const { return m_Mesh1; }

private:
    void* m_Mesh0;
    void* m_Mesh1;
    bool m_Dirty;
};
