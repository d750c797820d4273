#include "ScriptingAPI/Bindings/MeshBindings.h"

#include <cstring>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

ZORVO_DEFINE_CLASS_IN(Mesh, ZORVO_ENGINE_IMAGE, "ZorvoEngine", "Mesh")
{
    ZORVO_CTOR()
    ZORVO_METHOD(get_vertices)
    ZORVO_METHOD(get_triangles)
    ZORVO_METHOD(get_vertexCount)
    ZORVO_METHOD(get_subMeshCount)
}

ZORVO_DEFINE_CLASS_IN(MeshFilter, ZORVO_ENGINE_IMAGE, "ZorvoEngine", "MeshFilter")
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
    Bounds value{};
    ZORVO_ICALL(void(Object*, Bounds*), "ZorvoEngine.Mesh::INTERNAL_get_bounds(ZorvoEngine.Bounds&)")(this, &value);
    return value;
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
    RegisterTypedInternalCall("ZorvoEngine.MeshFilter::get_mesh", &MeshFilter_get_mesh);
    RegisterTypedInternalCall("ZorvoEngine.MeshFilter::set_mesh", &MeshFilter_set_mesh);
    RegisterTypedInternalCall("ZorvoEngine.MeshFilter::get_sharedMesh", &MeshFilter_get_sharedMesh);
    RegisterTypedInternalCall("ZorvoEngine.MeshFilter::set_sharedMesh", &MeshFilter_set_mesh);
}
} // namespace ZorvoEngine
