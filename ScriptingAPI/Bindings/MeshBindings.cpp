#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Bindings/MeshCombineBindings.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshCombine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Utilities/Log.h"
#include "Platform/Managed/Box.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

ZORVO_DEFINE_ENGINE_VALUE_TYPE(BoneWeight)
{
    b.AddField("m_Weight0", offsetof(BoneWeight, weight0), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_Weight1", offsetof(BoneWeight, weight1), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_Weight2", offsetof(BoneWeight, weight2), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_Weight3", offsetof(BoneWeight, weight3), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_BoneIndex0", offsetof(BoneWeight, boneIndex0), TypeRefOf<int32_t>(), kFieldPrivate);
    b.AddField("m_BoneIndex1", offsetof(BoneWeight, boneIndex1), TypeRefOf<int32_t>(), kFieldPrivate);
    b.AddField("m_BoneIndex2", offsetof(BoneWeight, boneIndex2), TypeRefOf<int32_t>(), kFieldPrivate);
    b.AddField("m_BoneIndex3", offsetof(BoneWeight, boneIndex3), TypeRefOf<int32_t>(), kFieldPrivate);
}

namespace
{
int32_t BoneWeightFloatBits(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}
} // namespace

int32_t BoneWeight::GetHashCode() const
{
    return boneIndex0 ^ (boneIndex1 << 2) ^ (boneIndex2 >> 2) ^ (boneIndex3 >> 1) ^ (BoneWeightFloatBits(weight0) << 5) ^
           (BoneWeightFloatBits(weight1) << 4) ^ (BoneWeightFloatBits(weight2) >> 4) ^ (BoneWeightFloatBits(weight3) >> 3);
}

bool BoneWeight::Equals(const Ref<System::Object>& other) const
{
    System::Object* o = other.Get();
    if (o == nullptr || o->GetClass() != BoneWeight::StaticClass())
        return false;
    const BoneWeight value = Unbox<BoneWeight>(other);
    if (boneIndex0 != value.boneIndex0 || boneIndex1 != value.boneIndex1 || boneIndex2 != value.boneIndex2 ||
        boneIndex3 != value.boneIndex3)
        return false;
    const Vector4 mine{weight0, weight1, weight2, weight3};
    return mine.Equals(Box(Vector4{value.weight0, value.weight1, value.weight2, value.weight3}));
}

bool operator==(const BoneWeight& a, const BoneWeight& b)
{
    return a.boneIndex0 == b.boneIndex0 && a.boneIndex1 == b.boneIndex1 && a.boneIndex2 == b.boneIndex2 &&
           a.boneIndex3 == b.boneIndex3 &&
           Vector4{a.weight0, a.weight1, a.weight2, a.weight3} == Vector4{b.weight0, b.weight1, b.weight2, b.weight3};
}
bool operator!=(const BoneWeight& a, const BoneWeight& b) { return !(a == b); }

ZORVO_DEFINE_ENGINE_CLASS(Mesh)
{
    ZORVO_CTOR()
    ZORVO_METHOD(get_vertices)
    ZORVO_METHOD(get_triangles)
    ZORVO_METHOD(get_vertexCount)
    ZORVO_METHOD(get_subMeshCount)
}

ZORVO_DEFINE_ENGINE_CLASS(MeshFilter)
{
    ZORVO_METHOD(get_mesh)
    ZORVO_METHOD(get_sharedMesh)
}

// ---- managed side: each member passes its arguments to its internal call ----

void Mesh::Ctor()
{
    Object::Ctor();
    ZORVO_ICALL(void(System::Object*), "ZorvoEngine.Mesh::Internal_Create(ZorvoEngine.Mesh)")(this);
}
void Mesh::Clear(bool keep) { ZORVO_ICALL(void(Object*, bool), "ZorvoEngine.Mesh::Clear(System.Boolean)")(this, keep); }
Ref<Array<Vector3>> Mesh::get_vertices()
{
    return ZORVO_ICALL(Ref<Array<Vector3>>(Object*), "ZorvoEngine.Mesh::get_vertices()")(this);
}
void Mesh::set_vertices(const Ref<Array<Vector3>>& v)
{
    ZORVO_ICALL(void(Object*, Array<Vector3>*), "ZorvoEngine.Mesh::set_vertices(ZorvoEngine.Vector3[])")(this, v.Get());
}
Ref<Array<Vector3>> Mesh::get_normals()
{
    return ZORVO_ICALL(Ref<Array<Vector3>>(Object*), "ZorvoEngine.Mesh::get_normals()")(this);
}
void Mesh::set_normals(const Ref<Array<Vector3>>& v)
{
    ZORVO_ICALL(void(Object*, Array<Vector3>*), "ZorvoEngine.Mesh::set_normals(ZorvoEngine.Vector3[])")(this, v.Get());
}
void Mesh::SetVertices(const Ref<List<Vector3>>& list)
{
    ZORVO_ICALL(void(Object*, System::Object*), "ZorvoEngine.Mesh::SetVerticesInternal(System.Object)")(this, list.Get());
}
void Mesh::SetNormals(const Ref<List<Vector3>>& list)
{
    ZORVO_ICALL(void(Object*, System::Object*), "ZorvoEngine.Mesh::SetNormalsInternal(System.Object)")(this, list.Get());
}
Ref<Array<Vector4>> Mesh::get_tangents()
{
    return ZORVO_ICALL(Ref<Array<Vector4>>(Object*), "ZorvoEngine.Mesh::get_tangents()")(this);
}
void Mesh::set_tangents(const Ref<Array<Vector4>>& v)
{
    ZORVO_ICALL(void(Object*, Array<Vector4>*), "ZorvoEngine.Mesh::set_tangents(ZorvoEngine.Vector4[])")(this, v.Get());
}
void Mesh::SetTangents(const Ref<List<Vector4>>& list)
{
    ZORVO_ICALL(void(Object*, System::Object*), "ZorvoEngine.Mesh::SetTangentsInternal(System.Object)")(this, list.Get());
}
Ref<Array<Vector2>> Mesh::get_uv() { return ZORVO_ICALL(Ref<Array<Vector2>>(Object*), "ZorvoEngine.Mesh::get_uv()")(this); }
void Mesh::set_uv(const Ref<Array<Vector2>>& v)
{
    ZORVO_ICALL(void(Object*, Array<Vector2>*), "ZorvoEngine.Mesh::set_uv(ZorvoEngine.Vector2[])")(this, v.Get());
}
Ref<Array<Vector2>> Mesh::get_uv2() { return ZORVO_ICALL(Ref<Array<Vector2>>(Object*), "ZorvoEngine.Mesh::get_uv2()")(this); }
void Mesh::set_uv2(const Ref<Array<Vector2>>& v)
{
    ZORVO_ICALL(void(Object*, Array<Vector2>*), "ZorvoEngine.Mesh::set_uv2(ZorvoEngine.Vector2[])")(this, v.Get());
}
void Mesh::SetUV(int32_t channel, const Ref<List<Vector2>>& list)
{
    ZORVO_ICALL(void(Object*, System::Object*, int32_t, int32_t),
                "ZorvoEngine.Mesh::SetUVInternal(System.Object,System.Int32,System.Int32)")(this, list.Get(), channel, 2);
}
Ref<Array<Color>> Mesh::get_colors() { return ZORVO_ICALL(Ref<Array<Color>>(Object*), "ZorvoEngine.Mesh::get_colors()")(this); }
void Mesh::set_colors(const Ref<Array<Color>>& v)
{
    ZORVO_ICALL(void(Object*, Array<Color>*), "ZorvoEngine.Mesh::set_colors(ZorvoEngine.Color[])")(this, v.Get());
}
void Mesh::SetColors32(const Ref<List<Color32>>& list)
{
    ZORVO_ICALL(void(Object*, System::Object*), "ZorvoEngine.Mesh::SetColors32Internal(System.Object)")(this, list.Get());
}
void Mesh::SetTriangles(const Ref<List<int32_t>>& t, int32_t subMesh)
{
    ZORVO_ICALL(void(Object*, System::Object*, int32_t), "ZorvoEngine.Mesh::SetTrianglesInternal(System.Object,System.Int32)")(
        this, t.Get(), subMesh);
}
Ref<Array<int32_t>> Mesh::GetIndices(int32_t subMesh)
{
    return ZORVO_ICALL(Ref<Array<int32_t>>(Object*, int32_t), "ZorvoEngine.Mesh::GetIndices(System.Int32)")(this, subMesh);
}
Ref<Array<BoneWeight>> Mesh::get_boneWeights()
{
    return ZORVO_ICALL(Ref<Array<BoneWeight>>(Object*), "ZorvoEngine.Mesh::get_boneWeights()")(this);
}
void Mesh::set_boneWeights(const Ref<Array<BoneWeight>>& v)
{
    ZORVO_ICALL(void(Object*, Array<BoneWeight>*), "ZorvoEngine.Mesh::set_boneWeights(ZorvoEngine.BoneWeight[])")(this, v.Get());
}
Ref<Array<Matrix4x4>> Mesh::get_bindposes()
{
    return ZORVO_ICALL(Ref<Array<Matrix4x4>>(Object*), "ZorvoEngine.Mesh::get_bindposes()")(this);
}
void Mesh::set_bindposes(const Ref<Array<Matrix4x4>>& v)
{
    ZORVO_ICALL(void(Object*, Array<Matrix4x4>*), "ZorvoEngine.Mesh::set_bindposes(ZorvoEngine.Matrix4x4[])")(this, v.Get());
}
Ref<Array<Color32>> Mesh::get_colors32()
{
    return ZORVO_ICALL(Ref<Array<Color32>>(Object*), "ZorvoEngine.Mesh::get_colors32()")(this);
}
void Mesh::set_colors32(const Ref<Array<Color32>>& v)
{
    ZORVO_ICALL(void(Object*, Array<Color32>*), "ZorvoEngine.Mesh::set_colors32(ZorvoEngine.Color32[])")(this, v.Get());
}
Ref<Array<int32_t>> Mesh::get_triangles()
{
    return ZORVO_ICALL(Ref<Array<int32_t>>(Object*), "ZorvoEngine.Mesh::get_triangles()")(this);
}
void Mesh::set_triangles(const Ref<Array<int32_t>>& v)
{
    ZORVO_ICALL(void(Object*, Array<int32_t>*), "ZorvoEngine.Mesh::set_triangles(System.Int32[])")(this, v.Get());
}
Ref<Array<int32_t>> Mesh::GetTriangles(int32_t subMesh)
{
    return ZORVO_ICALL(Ref<Array<int32_t>>(Object*, int32_t), "ZorvoEngine.Mesh::GetTriangles(System.Int32)")(this, subMesh);
}
void Mesh::SetTriangles(const Ref<Array<int32_t>>& t, int32_t subMesh)
{
    ZORVO_ICALL(void(Object*, Array<int32_t>*, int32_t), "ZorvoEngine.Mesh::SetTriangles(System.Int32[],System.Int32)")(
        this, t.Get(), subMesh);
}
int32_t Mesh::get_vertexCount() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.Mesh::get_vertexCount()")(this); }
int32_t Mesh::get_subMeshCount() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.Mesh::get_subMeshCount()")(this); }
void Mesh::set_subMeshCount(int32_t value)
{
    ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.Mesh::set_subMeshCount(System.Int32)")(this, value);
}
Bounds Mesh::get_bounds()
{
    return InternalCallResult<Bounds>(
        ZORVO_ICALL(void(Object*, Bounds*), "ZorvoEngine.Mesh::INTERNAL_get_bounds(ZorvoEngine.Bounds&)"), this);
}
void Mesh::set_bounds(Bounds value)
{
    ZORVO_ICALL(void(Object*, const Bounds*), "ZorvoEngine.Mesh::INTERNAL_set_bounds(ZorvoEngine.Bounds&)")(this, &value);
}
void Mesh::RecalculateBounds() { ZORVO_ICALL(void(Object*), "ZorvoEngine.Mesh::RecalculateBounds()")(this); }
void Mesh::RecalculateNormals() { ZORVO_ICALL(void(Object*), "ZorvoEngine.Mesh::RecalculateNormals()")(this); }

Ref<Mesh> MeshFilter::get_mesh()
{
    return CheckedCast<Mesh>(ZORVO_ICALL(Ref<Object>(Object*), "ZorvoEngine.MeshFilter::get_mesh()")(this));
}
void MeshFilter::set_mesh(const Ref<Mesh>& value)
{
    ZORVO_ICALL(void(Object*, Object*), "ZorvoEngine.MeshFilter::set_mesh(ZorvoEngine.Mesh)")(this, value.Get());
}
Ref<Mesh> MeshFilter::get_sharedMesh()
{
    return CheckedCast<Mesh>(ZORVO_ICALL(Ref<Object>(Object*), "ZorvoEngine.MeshFilter::get_sharedMesh()")(this));
}
void MeshFilter::set_sharedMesh(const Ref<Mesh>& value)
{
    ZORVO_ICALL(void(Object*, Object*), "ZorvoEngine.MeshFilter::set_sharedMesh(ZorvoEngine.Mesh)")(this, value.Get());
}

// ---- native side ----

namespace
{
::Mesh& Native(Object* self) { return *ScriptingNativeOrThrow<::Mesh>(self); }

Ref<Object> WrapperOf(::Object* native)
{
    return native != nullptr ? Ref<Object>(static_cast<Object*>(GetScriptingObjectOf(native))) : Ref<Object>();
}

// Vertex data of a mesh that is not readable stays out of reach of scripts.
bool Readable(::Mesh& mesh, const char* what)
{
    if (mesh.GetIsReadable())
        return true;
    LogMessage(Format("Not allowed to access %s on mesh '%s'", what, mesh.GetName()).c_str(), 0, "", 0, kModeError,
               mesh.GetInstanceID());
    return false;
}

bool CallAllowed(::Mesh& mesh, const char* call)
{
    if (mesh.GetIsReadable())
        return true;
    LogMessage(Format("Not allowed to call %s on mesh '%s'", call, mesh.GetName()).c_str(), 0, "", 0, kModeError,
               mesh.GetInstanceID());
    return false;
}

template<class T>
uint32_t LengthOf(Array<T>* array)
{
    return array != nullptr ? uint32_t(array->get_Length()) : 0u;
}

template<class T>
const T* DataOf(Array<T>* array)
{
    return array != nullptr && array->get_Length() > 0 ? array->Data() : nullptr;
}

Ref<Array<Vector3>> ChannelAsVector3(::Mesh& mesh, int channel)
{
    ::Mesh::ChannelIterator<Vector3f> it = mesh.GetChannelBegin<Vector3f>(channel, kChannelFormatFloat32, 3);
    const int32_t n = it ? int32_t(mesh.GetVertexCount()) : 0;
    Ref<Array<Vector3>> out = Array<Vector3>::New(n);
    for (int32_t i = 0; i < n; ++i)
    {
        const Vector3f& v = it[uint32_t(i)];
        out->Data()[i] = Vector3{v.x, v.y, v.z};
    }
    return out;
}

void Mesh_Internal_Create(System::Object* wrapper)
{
    ::Object* object = ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr || wrapper == nullptr)
        return;
    SetManagedInstanceID(wrapper, object->GetInstanceID());
    SetCachedNativePointer(wrapper, object);
    object->SetCachedScriptingObject(wrapper);
}

void Mesh_Clear(Object* self, bool keep) { Native(self).Clear(keep); }

Ref<Array<Vector3>> Mesh_get_vertices(Object* self)
{
    ::Mesh& mesh = Native(self);
    return Readable(mesh, "vertices") ? ChannelAsVector3(mesh, kShaderChannelVertex) : Array<Vector3>::New(0);
}
void Mesh_set_vertices(Object* self, Array<Vector3>* v)
{
    ::Mesh& mesh = Native(self);
    if (Readable(mesh, "vertices"))
        mesh.SetVertices(reinterpret_cast<const Vector3f*>(DataOf(v)), LengthOf(v));
}
Ref<Array<Vector3>> Mesh_get_normals(Object* self)
{
    ::Mesh& mesh = Native(self);
    return Readable(mesh, "normals") ? ChannelAsVector3(mesh, kShaderChannelNormal) : Array<Vector3>::New(0);
}
void Mesh_set_normals(Object* self, Array<Vector3>* v)
{
    ::Mesh& mesh = Native(self);
    if (Readable(mesh, "normals"))
        mesh.SetNormals(reinterpret_cast<const Vector3f*>(DataOf(v)), LengthOf(v));
}
// A script list's items and count; anything that is not a list of T gives nothing.
template<class T>
const T* ListItems(System::Object* object, uint32_t& count)
{
    count = 0;
    if (object == nullptr || object->GetClass() != List<T>::StaticClass())
        return nullptr;
    List<T>* list = static_cast<List<T>*>(object);
    Array<T>* items = list->_items.Get();
    if (items == nullptr || list->_size <= 0)
        return nullptr;
    count = uint32_t(std::min<int32_t>(list->_size, items->get_Length()));
    return items->Data();
}

void Mesh_SetVerticesInternal(Object* self, System::Object* list)
{
    ::Mesh& mesh = Native(self);
    uint32_t count = 0;
    const Vector3* items = ListItems<Vector3>(list, count);
    if (Readable(mesh, "vertices"))
        mesh.SetVertices(reinterpret_cast<const Vector3f*>(items), count);
}
void Mesh_SetNormalsInternal(Object* self, System::Object* list)
{
    ::Mesh& mesh = Native(self);
    uint32_t count = 0;
    const Vector3* items = ListItems<Vector3>(list, count);
    if (Readable(mesh, "normals"))
        mesh.SetNormals(reinterpret_cast<const Vector3f*>(items), count);
}
Ref<Array<Vector4>> Mesh_get_tangents(Object* self)
{
    ::Mesh& mesh = Native(self);
    if (!Readable(mesh, "tangents"))
        return Array<Vector4>::New(0);
    ::Mesh::ChannelIterator<Vector4f> it = mesh.GetChannelBegin<Vector4f>(kShaderChannelTangent, kChannelFormatFloat32, 4);
    const int32_t n = it ? int32_t(mesh.GetVertexCount()) : 0;
    Ref<Array<Vector4>> out = Array<Vector4>::New(n);
    for (int32_t i = 0; i < n; ++i)
    {
        const Vector4f& v = it[uint32_t(i)];
        out->Data()[i] = Vector4{v.x, v.y, v.z, v.w};
    }
    return out;
}
void Mesh_set_tangents(Object* self, Array<Vector4>* v)
{
    ::Mesh& mesh = Native(self);
    if (Readable(mesh, "tangents"))
        mesh.SetTangents(reinterpret_cast<const Vector4f*>(DataOf(v)), LengthOf(v));
}
void Mesh_SetTangentsInternal(Object* self, System::Object* list)
{
    ::Mesh& mesh = Native(self);
    uint32_t count = 0;
    const Vector4* items = ListItems<Vector4>(list, count);
    if (Readable(mesh, "tangents"))
        mesh.SetTangents(reinterpret_cast<const Vector4f*>(items), count);
}
Ref<Array<Vector2>> UvOf(Object* self, int set, const char* what)
{
    ::Mesh& mesh = Native(self);
    if (!Readable(mesh, what) || !mesh.GetVertexData().HasChannel(kShaderChannelTexCoord0 + set))
        return Array<Vector2>::New(0);
    Ref<Array<Vector2>> out = Array<Vector2>::New(int32_t(mesh.GetVertexCount()));
    mesh.GetUv(set, reinterpret_cast<float*>(out->Data()), 2);
    return out;
}
void SetUvOf(Object* self, int set, const char* what, const Vector2* data, uint32_t count)
{
    ::Mesh& mesh = Native(self);
    if (Readable(mesh, what))
        mesh.SetUv(set, reinterpret_cast<const float*>(data), 2, count);
}
Ref<Array<Vector2>> Mesh_get_uv(Object* self) { return UvOf(self, 0, "uv"); }
void Mesh_set_uv(Object* self, Array<Vector2>* v) { SetUvOf(self, 0, "uv", DataOf(v), LengthOf(v)); }
Ref<Array<Vector2>> Mesh_get_uv2(Object* self) { return UvOf(self, 1, "uv2"); }
void Mesh_set_uv2(Object* self, Array<Vector2>* v) { SetUvOf(self, 1, "uv2", DataOf(v), LengthOf(v)); }
void Mesh_SetUVInternal(Object* self, System::Object* list, int32_t set, int32_t dimension)
{
    ::Mesh& mesh = Native(self);
    if (!Readable(mesh, "uvs") || dimension != 2 || set < 0 || set > 3)
        return;
    uint32_t count = 0;
    const Vector2* items = ListItems<Vector2>(list, count);
    mesh.SetUv(set, reinterpret_cast<const float*>(items), 2, count);
}
Ref<Array<Color>> Mesh_get_colors(Object* self)
{
    ::Mesh& mesh = Native(self);
    if (!Readable(mesh, "colors") || !mesh.GetVertexData().HasChannel(kShaderChannelColor))
        return Array<Color>::New(0);
    Ref<Array<Color>> out = Array<Color>::New(int32_t(mesh.GetVertexCount()));
    mesh.GetColors(reinterpret_cast<float*>(out->Data()));
    return out;
}
void Mesh_set_colors(Object* self, Array<Color>* v)
{
    ::Mesh& mesh = Native(self);
    if (Readable(mesh, "colors"))
        mesh.SetColors(reinterpret_cast<const float*>(DataOf(v)), LengthOf(v));
}
void Mesh_SetColors32Internal(Object* self, System::Object* list)
{
    ::Mesh& mesh = Native(self);
    uint32_t count = 0;
    const Color32* items = ListItems<Color32>(list, count);
    if (Readable(mesh, "colors"))
        mesh.SetColors32(reinterpret_cast<const ColorRGBA32*>(items), count);
}
Ref<Array<BoneWeight>> Mesh_get_boneWeights(Object* self)
{
    const std::vector<BoneInfluence>& skin = Native(self).GetBoneWeights();
    Ref<Array<BoneWeight>> out = Array<BoneWeight>::New(int32_t(skin.size()));
    if (!skin.empty())
        std::memcpy(out->Data(), skin.data(), skin.size() * sizeof(BoneWeight));
    return out;
}
void Mesh_set_boneWeights(Object* self, Array<BoneWeight>* v)
{
    Native(self).SetBoneWeights(reinterpret_cast<const BoneInfluence*>(DataOf(v)), LengthOf(v));
}
Ref<Array<Matrix4x4>> Mesh_get_bindposes(Object* self)
{
    const std::vector<Matrix4x4f>& poses = Native(self).GetBindposes();
    Ref<Array<Matrix4x4>> out = Array<Matrix4x4>::New(int32_t(poses.size()));
    if (!poses.empty())
        std::memcpy(out->Data(), poses.data(), poses.size() * sizeof(Matrix4x4));
    return out;
}
void Mesh_set_bindposes(Object* self, Array<Matrix4x4>* v)
{
    Native(self).SetBindposes(reinterpret_cast<const Matrix4x4f*>(DataOf(v)), LengthOf(v));
}
Ref<Array<Color32>> Mesh_get_colors32(Object* self)
{
    ::Mesh& mesh = Native(self);
    const bool has = mesh.GetVertexData().HasChannel(kShaderChannelColor);
    if (!Readable(mesh, "colors") || !has)
        return Array<Color32>::New(0);
    Ref<Array<Color32>> out = Array<Color32>::New(int32_t(mesh.GetVertexCount()));
    mesh.GetColors32(reinterpret_cast<ColorRGBA32*>(out->Data()));
    return out;
}
void Mesh_set_colors32(Object* self, Array<Color32>* v)
{
    ::Mesh& mesh = Native(self);
    if (Readable(mesh, "colors"))
        mesh.SetColors32(reinterpret_cast<const ColorRGBA32*>(DataOf(v)), LengthOf(v));
}
Ref<Array<int32_t>> IndexArray(const std::vector<uint32_t>& indices)
{
    Ref<Array<int32_t>> out = Array<int32_t>::New(int32_t(indices.size()));
    if (!indices.empty())
        std::memcpy(out->Data(), indices.data(), indices.size() * 4);
    return out;
}
Ref<Array<int32_t>> Mesh_get_triangles(Object* self)
{
    ::Mesh& mesh = Native(self);
    std::vector<uint32_t> indices;
    if (Readable(mesh, "triangles"))
        mesh.GetTriangles(indices);
    return IndexArray(indices);
}
void Mesh_set_triangles(Object* self, Array<int32_t>* t)
{
    ::Mesh& mesh = Native(self);
    if (!Readable(mesh, "triangles"))
        return;
    mesh.SetSubMeshCount(1, true);
    mesh.SetTriangles(DataOf(t), LengthOf(t), 0, kPrimitiveTriangles);
}
Ref<Array<int32_t>> Mesh_GetTriangles(Object* self, int32_t subMesh)
{
    ::Mesh& mesh = Native(self);
    std::vector<uint32_t> indices;
    if (CallAllowed(mesh, "GetTriangles()"))
        mesh.GetTrianglesOfSubMesh(indices, uint32_t(subMesh));
    return IndexArray(indices);
}
void Mesh_SetTriangles(Object* self, Array<int32_t>* t, int32_t subMesh)
{
    ::Mesh& mesh = Native(self);
    if (CallAllowed(mesh, "SetTriangles()"))
        mesh.SetTriangles(DataOf(t), LengthOf(t), uint32_t(subMesh), kPrimitiveTriangles);
}
void Mesh_SetTrianglesInternal(Object* self, System::Object* list, int32_t subMesh)
{
    ::Mesh& mesh = Native(self);
    uint32_t count = 0;
    const int32_t* items = ListItems<int32_t>(list, count);
    if (CallAllowed(mesh, "SetTriangles()"))
        mesh.SetTriangles(items, count, uint32_t(subMesh), kPrimitiveTriangles);
}
Ref<Array<int32_t>> Mesh_GetIndices(Object* self, int32_t subMesh)
{
    ::Mesh& mesh = Native(self);
    std::vector<uint32_t> indices;
    if (CallAllowed(mesh, "GetIndices()"))
        mesh.GetIndices(indices, uint32_t(subMesh));
    return IndexArray(indices);
}
int32_t Mesh_get_vertexCount(Object* self) { return int32_t(Native(self).GetVertexCount()); }
int32_t Mesh_get_subMeshCount(Object* self) { return int32_t(Native(self).GetSubMeshCount()); }
void Mesh_set_subMeshCount(Object* self, int32_t value)
{
    ::Mesh& mesh = Native(self);
    if (value < 0)
    {
        LogMessage("subMeshCount can't be set to negative value", 0, "", 0, kModeError, mesh.GetInstanceID());
        return;
    }
    mesh.SetSubMeshCount(uint32_t(value), true);
}
void Mesh_INTERNAL_get_bounds(Object* self, Bounds* out)
{
    const AABB& b = Native(self).GetBounds();
    *out = Bounds{Vector3{b.m_Center.x, b.m_Center.y, b.m_Center.z}, Vector3{b.m_Extent.x, b.m_Extent.y, b.m_Extent.z}};
}
void Mesh_INTERNAL_set_bounds(Object* self, const Bounds* in)
{
    Native(self).SetBounds(AABB(Vector3f(in->m_Center.x, in->m_Center.y, in->m_Center.z),
                                Vector3f(in->m_Extents.x, in->m_Extents.y, in->m_Extents.z)));
}
void Mesh_RecalculateBounds(Object* self)
{
    ::Mesh& mesh = Native(self);
    if (CallAllowed(mesh, "RecalculateBounds()"))
        mesh.RecalculateBounds();
}
void Mesh_RecalculateNormals(Object* self)
{
    ::Mesh& mesh = Native(self);
    if (CallAllowed(mesh, "RecalculateNormals()"))
        mesh.RecalculateNormals();
}
void Mesh_Optimize(Object*) {}

::MeshFilter& Filter(Object* self) { return *ScriptingNativeOrThrow<::MeshFilter>(self); }
::Mesh* MeshOrNull(Object* wrapper)
{
    return wrapper != nullptr ? static_cast<::Mesh*>(GetCachedNativePointer(wrapper)) : nullptr;
}
Ref<Object> MeshFilter_get_mesh(Object* self) { return WrapperOf(Filter(self).GetInstantiatedMesh()); }
Ref<Object> MeshFilter_get_sharedMesh(Object* self) { return WrapperOf(Filter(self).GetSharedMesh()); }
void MeshFilter_set_mesh(Object* self, Object* value) { Filter(self).SetSharedMesh(MeshOrNull(value)); }
static_assert(sizeof(BoneWeight) == sizeof(BoneInfluence), "bone weights are copied as bytes");
static_assert(sizeof(Matrix4x4) == sizeof(Matrix4x4f), "bind poses are copied as bytes");
} // namespace

void RegisterMeshInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Mesh::Internal_Create", &Mesh_Internal_Create);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::Clear", &Mesh_Clear);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::get_vertices", &Mesh_get_vertices);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::set_vertices", &Mesh_set_vertices);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::get_normals", &Mesh_get_normals);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::set_normals", &Mesh_set_normals);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::get_colors32", &Mesh_get_colors32);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::set_colors32", &Mesh_set_colors32);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::get_triangles", &Mesh_get_triangles);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::set_triangles", &Mesh_set_triangles);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::GetTriangles", &Mesh_GetTriangles);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::SetTriangles", &Mesh_SetTriangles);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::get_vertexCount", &Mesh_get_vertexCount);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::get_subMeshCount", &Mesh_get_subMeshCount);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::set_subMeshCount", &Mesh_set_subMeshCount);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::INTERNAL_get_bounds", &Mesh_INTERNAL_get_bounds);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::INTERNAL_set_bounds", &Mesh_INTERNAL_set_bounds);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::RecalculateBounds", &Mesh_RecalculateBounds);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::RecalculateNormals", &Mesh_RecalculateNormals);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::Optimize", &Mesh_Optimize);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::SetVerticesInternal", &Mesh_SetVerticesInternal);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::SetNormalsInternal", &Mesh_SetNormalsInternal);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::get_tangents", &Mesh_get_tangents);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::set_tangents", &Mesh_set_tangents);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::SetTangentsInternal", &Mesh_SetTangentsInternal);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::get_uv", &Mesh_get_uv);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::set_uv", &Mesh_set_uv);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::get_uv2", &Mesh_get_uv2);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::set_uv2", &Mesh_set_uv2);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::SetUVInternal", &Mesh_SetUVInternal);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::get_colors", &Mesh_get_colors);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::set_colors", &Mesh_set_colors);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::SetColors32Internal", &Mesh_SetColors32Internal);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::SetTrianglesInternal", &Mesh_SetTrianglesInternal);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::GetIndices", &Mesh_GetIndices);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::get_boneWeights", &Mesh_get_boneWeights);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::set_boneWeights", &Mesh_set_boneWeights);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::get_bindposes", &Mesh_get_bindposes);
    RegisterTypedInternalCall("ZorvoEngine.Mesh::set_bindposes", &Mesh_set_bindposes);
    RegisterTypedInternalCall("ZorvoEngine.MeshFilter::get_mesh", &MeshFilter_get_mesh);
    RegisterTypedInternalCall("ZorvoEngine.MeshFilter::set_mesh", &MeshFilter_set_mesh);
    RegisterTypedInternalCall("ZorvoEngine.MeshFilter::get_sharedMesh", &MeshFilter_get_sharedMesh);
    RegisterTypedInternalCall("ZorvoEngine.MeshFilter::set_sharedMesh", &MeshFilter_set_mesh);
}
} // namespace ZorvoEngine

// ---- one-pass combine ----

namespace ZorvoEngine::MeshCombine
{
namespace
{
MeshCombineSource NativeCombineSource(const Source& s)
{
    MeshCombineSource n;
    n.mesh = s.mesh != nullptr ? ScriptingNativeOrThrow<::Mesh>(s.mesh) : nullptr;
    n.boneKeys = s.boneKeys;
    n.boneCount = s.boneCount > 0 ? uint32_t(s.boneCount) : 0u;
    std::memcpy(n.uvTransform, s.uvTransform, sizeof(n.uvTransform));
    n.targetSubMesh = s.targetSubMesh;
    return n;
}
} // namespace

CheckResult Check(const Source& source)
{
    const MeshCombineCheck c = CheckMeshCombineSource(NativeCombineSource(source));
    return CheckResult{static_cast<Fault>(c.fault), c.value};
}

int32_t VertexCount(Mesh& mesh) { return int32_t(MeshCombineVertexCount(*ScriptingNativeOrThrow<::Mesh>(&mesh))); }

bool Into(Mesh& target, const std::vector<Source>& sources, std::vector<Bone>& bones)
{
    std::vector<MeshCombineSource> native;
    native.reserve(sources.size());
    for (const Source& s : sources)
        native.push_back(NativeCombineSource(s));
    std::vector<MeshCombineBone> combined;
    if (!CombineMeshesInto(*ScriptingNativeOrThrow<::Mesh>(&target), native.data(), native.size(), combined))
        return false;
    bones.resize(combined.size());
    for (size_t k = 0; k < combined.size(); ++k)
        bones[k] = Bone{int32_t(combined[k].source), int32_t(combined[k].index)};
    return true;
}
static_assert(int(Fault::kTriangleIndex) == int(MeshCombineFault::kTriangleIndex), "faults are passed by value");
} // namespace ZorvoEngine::MeshCombine
