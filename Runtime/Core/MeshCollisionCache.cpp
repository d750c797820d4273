#include "Runtime/Core/MeshCollisionCache.h"

#include <atomic>

namespace
{
std::atomic<CollisionMeshBuilder*> gBuilder{nullptr};

void* Build(Mesh& mesh, int kind)
{
    CollisionMeshBuilder* builder = gBuilder.load();
    return builder != nullptr ? builder->BuildCollisionMesh(mesh, kind) : nullptr;
}
}

void SetCollisionMeshBuilder(CollisionMeshBuilder* builder)
{
    gBuilder.store(builder);
}

CollisionMeshBuilder* GetCollisionMeshBuilder()
{
    return gBuilder.load();
}

void* MeshCollisionCache::GetMesh0(Mesh& mesh)
{
    if (m_Mesh0 == nullptr)
        m_Mesh0 = Build(mesh, 0);
    return m_Mesh0;
}

void* MeshCollisionCache::GetMesh1(Mesh& mesh)
{
    if (m_Mesh1 == nullptr)
        m_Mesh1 = Build(mesh, 1);
    return m_Mesh1;
}

void MeshCollisionCache::Prebuild(Mesh& mesh, uint32_t meshFlags)
{
    if ((meshFlags & kPrebuildMesh0) != 0 && m_Mesh0 == nullptr)
        m_Mesh0 = Build(mesh, 0);
    if ((meshFlags & kPrebuildMesh1) != 0 && m_Mesh1 == nullptr)
        m_Mesh1 = Build(mesh, 1);
}

void MeshCollisionCache::MarkDirty()
{
    if (m_Mesh0 != nullptr || m_Mesh1 != nullptr)
        m_Dirty = true;
}

void MeshCollisionCache::Release()
{
    CollisionMeshBuilder* builder = gBuilder.load();
    if (builder != nullptr)
    {
        if (m_Mesh0 != nullptr)
            builder->ReleaseCollisionMesh0(m_Mesh0);
        if (m_Mesh1 != nullptr)
            builder->ReleaseCollisionMesh1(m_Mesh1);
    }
    m_Mesh0 = nullptr;
    m_Mesh1 = nullptr;
}
