#pragma once
// Meshes and mesh filters as script code builds, edits and assigns them.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/List.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
// Four bone weights and their bone indices of one vertex; laid out as the engine's bone influence, so
// arrays are copied as bytes.
struct BoneWeight
{
    ZORVO_VALUE_TYPE(BoneWeight)
    float weight0, weight1, weight2, weight3;
    int32_t boneIndex0, boneIndex1, boneIndex2, boneIndex3;

    bool Equals(const Ref<System::Object>& other) const;
    int32_t GetHashCode() const;
};
bool operator==(const BoneWeight& a, const BoneWeight& b);
bool operator!=(const BoneWeight& a, const BoneWeight& b);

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
    void SetVertices(const Ref<System::List<Vector3>>& list);
    void SetNormals(const Ref<System::List<Vector3>>& list);
    Ref<System::Array<Vector4>> get_tangents();
    void set_tangents(const Ref<System::Array<Vector4>>& value);
    void SetTangents(const Ref<System::List<Vector4>>& list);
    Ref<System::Array<Vector2>> get_uv();
    void set_uv(const Ref<System::Array<Vector2>>& value);
    Ref<System::Array<Vector2>> get_uv2();
    void set_uv2(const Ref<System::Array<Vector2>>& value);
    void SetUV(int32_t channel, const Ref<System::List<Vector2>>& list);
    Ref<System::Array<Color>> get_colors();
    void set_colors(const Ref<System::Array<Color>>& value);
    void SetColors32(const Ref<System::List<Color32>>& list);
    Ref<System::Array<Color32>> get_colors32();
    void set_colors32(const Ref<System::Array<Color32>>& value);
    Ref<System::Array<int32_t>> get_triangles();
    void set_triangles(const Ref<System::Array<int32_t>>& value);
    Ref<System::Array<int32_t>> GetTriangles(int32_t subMesh);
    void SetTriangles(const Ref<System::Array<int32_t>>& triangles, int32_t subMesh);
    void SetTriangles(const Ref<System::List<int32_t>>& triangles, int32_t subMesh);
    Ref<System::Array<int32_t>> GetIndices(int32_t subMesh);
    Ref<System::Array<BoneWeight>> get_boneWeights();
    void set_boneWeights(const Ref<System::Array<BoneWeight>>& value);
    Ref<System::Array<Matrix4x4>> get_bindposes();
    void set_bindposes(const Ref<System::Array<Matrix4x4>>& value);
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
