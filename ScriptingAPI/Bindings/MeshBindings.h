#pragma once
// Meshes and mesh filters as script code builds, edits and assigns them.

#include "Platform/Managed/Array.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
class Mesh : public Object
{
    ZORVO_CLASS(Mesh, Object)

    // The engine object constructor, then a native mesh for this wrapper.
    void Ctor();
    void Clear(bool keepVertexLayout = true);
    Ref<System::Array<Vector3>> get_vertices();
    void set_vertices(const Ref<System::Array<Vector3>>& value);
    Ref<System::Array<Vector3>> get_normals();
    void set_normals(const Ref<System::Array<Vector3>>& value);
    Ref<System::Array<Color32>> get_colors32();
    void set_colors32(const Ref<System::Array<Color32>>& value);
    Ref<System::Array<int32_t>> get_triangles();
    void set_triangles(const Ref<System::Array<int32_t>>& value);
    Ref<System::Array<int32_t>> GetTriangles(int32_t subMesh);
    void SetTriangles(const Ref<System::Array<int32_t>>& triangles, int32_t subMesh);
    int32_t get_vertexCount();
    int32_t get_subMeshCount();
    void set_subMeshCount(int32_t value);
    Bounds get_bounds();
    void set_bounds(Bounds value);
    void RecalculateBounds();
    void RecalculateNormals();
    void Optimize() {}
};

class MeshFilter : public Component
{
    ZORVO_CLASS(MeshFilter, Component)

    Ref<Mesh> get_mesh();
    void set_mesh(const Ref<Mesh>& value);
    Ref<Mesh> get_sharedMesh();
    void set_sharedMesh(const Ref<Mesh>& value);
};

void RegisterMeshInternalCalls();
} // namespace ZorvoEngine
