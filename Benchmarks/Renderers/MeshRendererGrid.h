#pragma once
// The renderer benchmarks' scenes: game objects with a mesh filter showing one mesh and a mesh
// renderer of one material, placed in rows across the view.
#include <vector>

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/MeshRenderer.h"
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
