#pragma once
// The renderer benchmarks' scenes: game objects with a mesh filter showing one mesh and a mesh
// renderer of one material, placed in rows across the view or one at a place; and the mesh itself.
#include <vector>

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"

// `count` such objects named `name`, in rows of `columns` `spacing` apart from (origin, origin, 0);
// their renderers are added to `renderers`.
inline void AddMeshRendererGrid(Mesh* mesh, const char* name, int count, int columns, float spacing, float origin,
                                std::vector<MeshRenderer*>& renderers)
{
    for (int i = 0; i < count; ++i)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        static_cast<Transform*>(go->GetTransform())
            ->SetPosition(Vector3f(float(i % columns) * spacing + origin, float(i / columns) * spacing + origin, 0));
        static_cast<MeshFilter*>(go->GetComponentExactClassID(ClassID_MeshFilter))->SetSharedMesh(mesh);
        auto* renderer = static_cast<MeshRenderer*>(go->GetComponentExactClassID(ClassID_MeshRenderer));
        renderer->SetMaterialCount(1);
        renderers.push_back(renderer);
    }
}

// A mesh of the indexed triangles over the positions, with their normals unless there are none.
inline Mesh* MakeTriangleMesh(const std::vector<Vector3f>& positions, const std::vector<Vector3f>& normals,
                              const std::vector<uint16_t>& indices)
{
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    if (!normals.empty())
        mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    const std::vector<int32_t> triangles(indices.begin(), indices.end());
    mesh->SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles);
    return mesh;
}

// One object named `name` at the position, showing the mesh through a renderer of the material;
// its transform.
inline Transform* AddMeshRendererAt(Mesh* mesh, Material* material, const char* name, const Vector3f& position)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
    Transform* transform = static_cast<Transform*>(go->GetTransform());
    transform->SetPosition(position);
    static_cast<MeshFilter*>(go->GetComponentExactClassID(ClassID_MeshFilter))->SetSharedMesh(mesh);
    auto* renderer = static_cast<MeshRenderer*>(go->GetComponentExactClassID(ClassID_MeshRenderer));
    renderer->SetMaterialCount(1);
    renderer->SetMaterialIDAt(material->GetInstanceID(), 0);
    return transform;
}
