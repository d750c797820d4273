#include "Runtime/Physics/PhysicsModule.h"

#include <cstring>
#include <string>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/MeshCollisionCache.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Geometry/TriangleStrips.h"
#include "Runtime/Geometry/VertexWelding.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Physics/Joints.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/ModuleRegistration.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
CollisionToScriptFunction gCollisionToScript = nullptr;

const char* TopologyName(int topology)
{
    static const char* const kNames[] = {"Triangles", "TriangleStrip", "Quads", "Lines", "LineStrip", "Points"};
    return topology >= 0 && topology <= 5 ? kNames[topology] : "Unknown type";
}

// The hierarchy path of the object the mesh belongs to, and the mesh's asset path and name.
std::string MeshContext(Mesh& mesh)
{
    Object* owner = mesh.GetOwnerInstanceID() != 0 ? FindObjectInRegistry(mesh.GetOwnerInstanceID()) : nullptr;
    return FormatHierarchyPathForMessage(owner) + ", Mesh asset path \"\" Mesh name \"" + mesh.GetName() + "\"";
}

class PhysicsModule final : public IPhysics
{
public:
    void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) override
    {
        body.SetPosition(state.position);
        body.SetRotation(state.rotation);
        body.SetVelocity(state.velocity);
        body.SetAngularVelocity(state.angularVelocity);
    }
    void GetRigidbodyState(Rigidbody& body, RigidbodyState& state) override
    {
        state.position = body.GetPosition();
        state.rotation = body.GetRotation();
        state.velocity = body.GetVelocity();
        state.angularVelocity = body.GetAngularVelocity();
    }
    Vector3f GetRigidbodyVelocity(Rigidbody& body) override { return body.GetVelocity(); }
    Vector3f GetGravity() override
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        return manager != nullptr ? manager->GetGravity() : Vector3f(0, -9.81f, 0);
    }
    void SetCapsuleColliderHeight(CapsuleCollider& collider, float height) override { collider.SetHeight(height); }
    System::Object* ConvertCollisionToScript(CollisionReport& report) override
    {
        return gCollisionToScript != nullptr ? gCollisionToScript(report) : nullptr;
    }
    int GetColliderMaterialID(Collider& collider) override { return collider.GetMaterialInstanceID(); }
    int GetMeshColliderMeshID(MeshCollider& collider) override { return collider.GetSharedMeshInstanceID(); }
    void* CreateCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, int scaleType) override
    {
        physx::PxPhysics* physics = GetPxPhysics();
        if (physics == nullptr)
            return nullptr;
        MemoryStream stream(nullptr, 0);
        if (!CookCollisionMesh(mesh, convex, transform, scaleType, stream))
            return nullptr;
        if (convex)
            return physics->createConvexMesh(stream);
        return physics->createTriangleMesh(stream);
    }
    void CookCollisionMeshToBytes(Mesh& mesh, bool convex, int targetPlatform, dynamic_array<uint8_t>& bytes) override
    {
        bytes.clear();
        physx::PxCooking* cooking = GetPxCooking();
        if (cooking == nullptr)
            return;
        const physx::PxCookingParams saved = cooking->getParams();
        physx::PxCookingParams params = saved;
        params.targetPlatform = physx::PxPlatform::Enum(targetPlatform);
        cooking->setParams(params);
        MemoryStream stream(nullptr, 0);
        Matrix4x4f identity;
        identity.SetIdentity();
        if (CookCollisionMesh(mesh, convex, identity, 0, stream))
        {
            bytes.resize_uninitialized(stream.GetLength());
            if (stream.GetLength() > 0)
                std::memcpy(bytes.data(), stream.GetData(), stream.GetLength());
        }
        cooking->setParams(saved);
    }
    void SetClothVertices(Cloth* cloth, const void* positions, const void* normals, const void* tangents, int stride,
                          bool writeBack) override
    {
        if (cloth != nullptr)
            cloth->UpdateCloth(positions, normals, tangents, stride, writeBack ? 1 : 0);
    }
    void ReleaseHeightField(physx::PxHeightField* field) override
    {
        if (field != nullptr)
            field->release();
    }
    physx::PxHeightField* CreateHeightField(const physx::PxHeightFieldDesc& desc) override
    {
        physx::PxPhysics* physics = GetPxPhysics();
        return physics != nullptr ? physics->createHeightField(desc) : nullptr;
    }
    void ReleaseTriangleMesh(physx::PxTriangleMesh* mesh) override
    {
        if (mesh != nullptr)
            mesh->release();
    }
    void ReleaseConvexMesh(physx::PxConvexMesh* mesh) override
    {
        if (mesh != nullptr)
            mesh->release();
    }
    void* CreateCollisionMeshFromBytes(bool convex, const uint8_t* bytes, size_t size) override
    {
        physx::PxPhysics* physics = GetPxPhysics();
        if (physics == nullptr || bytes == nullptr || size > 0xFFFFFFFFu)
            return nullptr;
        MemoryStream stream(const_cast<uint8_t*>(bytes), uint32_t(size));
        if (convex)
            return physics->createConvexMesh(stream);
        return physics->createTriangleMesh(stream);
    }
    void FreeMemory(void* pointer) override
    {
        if (pointer != nullptr)
            operator delete(pointer);
    }
};

// Meshes build their shared collision meshes through the module: kind 0 triangles, kind 1 convex.
class PhysicsMeshBuilder final : public CollisionMeshBuilder
{
public:
    void* BuildCollisionMesh(Mesh& mesh, int kind) override
    {
        IPhysics* physics = GetIPhysics();
        Matrix4x4f identity;
        identity.SetIdentity();
        return physics != nullptr ? physics->CreateCollisionMesh(mesh, kind == 1, identity, 0) : nullptr;
    }
    void ReleaseCollisionMesh0(void* handle) override { static_cast<physx::PxTriangleMesh*>(handle)->release(); }
    void ReleaseCollisionMesh1(void* handle) override { static_cast<physx::PxConvexMesh*>(handle)->release(); }
};

class PhysicsNetworkProvider final : public IRigidbodyNetworkProvider
{
public:
    void GetState(Zorvo::Component& component, RigidbodyNetworkState& state) override
    {
        Rigidbody* body = dynamic_object_cast<Rigidbody>(&component);
        IPhysics* physics = GetIPhysics();
        if (body == nullptr || physics == nullptr)
            return;
        RigidbodyState s;
        physics->GetRigidbodyState(*body, s);
        const float values[13] = {s.position.x, s.position.y, s.position.z, s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w,
                                  s.velocity.x, s.velocity.y, s.velocity.z, s.angularVelocity.x, s.angularVelocity.y, s.angularVelocity.z};
        std::memcpy(state.position, values, 3 * sizeof(float));
        std::memcpy(state.rotation, values + 3, 4 * sizeof(float));
        std::memcpy(state.velocity, values + 7, 3 * sizeof(float));
        std::memcpy(state.angularVelocity, values + 10, 3 * sizeof(float));
    }
    void SetState(Zorvo::Component& component, const RigidbodyNetworkState& state) override
    {
        Rigidbody* body = dynamic_object_cast<Rigidbody>(&component);
        IPhysics* physics = GetIPhysics();
        if (body == nullptr || physics == nullptr)
            return;
        RigidbodyState s;
        s.position = Vector3f(state.position[0], state.position[1], state.position[2]);
        s.rotation = Quaternionf(state.rotation[0], state.rotation[1], state.rotation[2], state.rotation[3]);
        s.velocity = Vector3f(state.velocity[0], state.velocity[1], state.velocity[2]);
        s.angularVelocity = Vector3f(state.angularVelocity[0], state.angularVelocity[1], state.angularVelocity[2]);
        physics->SetRigidbodyState(*body, s);
    }
};

PhysicsModule* gModule = nullptr;
PhysicsMeshBuilder gMeshBuilder;
PhysicsNetworkProvider gNetworkProvider;

void PhysicsModuleIdentity() {}

void RegisterPhysicsCallbacks()
{
    RegisterModuleLifetime(&PhysicsModuleIdentity, &PhysicsModuleStartup, &PhysicsModuleShutdown);
}
} // namespace

void SetCollisionToScriptFunction(CollisionToScriptFunction function) { gCollisionToScript = function; }
CollisionToScriptFunction GetCollisionToScriptFunction() { return gCollisionToScript; }

void RegisterPhysicsClasses()
{
    RegisterRigidbodyClass();
    RegisterPhysicsManagerClass();
    RegisterColliderClass();
    RegisterJointClasses();
    RegisterCharacterControllerClass();
    RegisterWheelColliderClass();
    RegisterMeshColliderClass();
    RegisterPrimitiveColliderClasses(); // 65, 135, 136 around 75 and 134 below: the order of IDs is kept by the
    RegisterConstantForceClass();       // registry, which walks the table by class ID
    RegisterPhysicMaterialClass();
    RegisterClothClass();
}

void RegisterPhysicsModule()
{
    static bool registered = false;
    AddModuleStepsOnce(registered, &RegisterPhysicsClasses, &RegisterPhysicsCallbacks);
}

void PhysicsModuleStartup()
{
    if (gModule != nullptr)
        return;
    gModule = ZORVO_NEW(PhysicsModule, kMemPhysics)();
    SetIPhysics(gModule);
    SetCollisionMeshBuilder(&gMeshBuilder);
    SetRigidbodyNetworkProvider(&gNetworkProvider);
}

void PhysicsModuleShutdown()
{
    if (gModule == nullptr)
        return;
    if (GetIPhysics() == gModule)
        SetIPhysics(nullptr);
    if (GetCollisionMeshBuilder() == &gMeshBuilder)
        SetCollisionMeshBuilder(nullptr);
    SetRigidbodyNetworkProvider(nullptr);
    ZORVO_DELETE(gModule, kMemPhysics);
    gModule = nullptr;
}

// ---- Memory stream -----------------------------------------------------------------------------------

MemoryStream::MemoryStream(uint8_t* buffer, uint32_t size) : m_OwnsMemory(buffer == nullptr), m_Capacity(size), m_Data(buffer)
{
    if (m_OwnsMemory && size > 0)
        m_Data = static_cast<uint8_t*>(ZORVO_MALLOC_ALIGNED(kMemFile, size, 16));
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsMemory && m_Data != nullptr)
        ZORVO_FREE(kMemFile, m_Data);
}

physx::PxU32 MemoryStream::write(const void* bytes, physx::PxU32 count)
{
    if (!m_OwnsMemory)
        return 0;
    if (uint64_t(m_Length) + count >= m_Capacity)
    {
        const uint64_t growth = count <= 4096 ? 4096 : 2 * uint64_t(count);
        const uint64_t capacity = m_Capacity + growth;
        if (capacity > 0xFFFFFFFFu)
            return 0;
        uint8_t* data = static_cast<uint8_t*>(ZORVO_MALLOC_ALIGNED(kMemFile, size_t(capacity), 16));
        if (data == nullptr)
            return 0;
        if (m_Length > 0)
            std::memcpy(data, m_Data, m_Length);
        if (m_Data != nullptr)
            ZORVO_FREE(kMemFile, m_Data);
        m_Data = data;
        m_Capacity = uint32_t(capacity);
    }
    if (count > 0)
        std::memcpy(m_Data + m_Length, bytes, count);
    m_Length += count;
    return count;
}

physx::PxU32 MemoryStream::read(void* destination, physx::PxU32 count)
{
    // An owned stream holds only what was written; past that its buffer is empty space.
    const uint32_t end = m_OwnsMemory ? m_Length : m_Capacity;
    const uint32_t available = end > m_ReadPosition ? end - m_ReadPosition : 0;
    const uint32_t n = count < available ? count : available;
    if (n > 0)
        std::memcpy(destination, m_Data + m_ReadPosition, n);
    m_ReadPosition += n;
    return n;
}

// ---- Cooking -------------------------------------------------------------------------------------------

bool ExtractCollisionMeshData(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices,
                              std::vector<int>* remap)
{
    vertices.clear();
    indices.clear();
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (!mesh.GetIsReadable())
    {
        ErrorStringObject("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible. " + MeshContext(mesh),
                          mesh.GetInstanceID());
        return false;
    }
    vertices.resize_uninitialized(vertexCount);
    mesh.ExtractPositions(vertices.data());
    for (size_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& sub = mesh.GetSubMesh(s);
        const uint16_t* source = mesh.GetSubMeshIndices(s);
        if (source == nullptr)
        {
            ErrorStringObject(FormatString("Failed getting triangles. Submesh %u has no indices.", unsigned(s)) + " " + MeshContext(mesh),
                              mesh.GetInstanceID());
            return false;
        }
        if (sub.topology == kPrimitiveTriangles)
            indices.insert(indices.end(), source, source + sub.indexCount - sub.indexCount % 3);
        else if (sub.topology == kPrimitiveTriangleStrip)
        {
            const int triangles = CountStripTriangles(source, int(sub.indexCount));
            const size_t at = indices.size();
            indices.resize_uninitialized(at + 3 * size_t(triangles));
            ConvertTriangleStripToList(source, int(sub.indexCount), indices.data() + at, triangles);
        }
        else
        {
            std::string text = FormatString("Failed to extract collision data: Submesh %u uses unsupported primitive type \"%s\". "
                                            "Please use either \"%s\" or \"%s\".",
                                            unsigned(s), TopologyName(sub.topology), "TriangleStrip", "Triangles");
            if (sub.topology == kPrimitiveQuads)
                text += " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings.";
            ErrorStringObject(text + " " + MeshContext(mesh), mesh.GetInstanceID());
            return false;
        }
    }
    WeldVertices(vertices, nullptr, indices, remap);
    return true;
}

bool CookCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int scaleType, physx::PxOutputStream& stream)
{
    physx::PxCooking* cooking = GetPxCooking();
    if (cooking == nullptr)
        return false;
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    if (!ExtractCollisionMeshData(mesh, vertices, indices))
        return false;
    if (scaleType != 0)
        for (Vector3f& v : vertices)
            v = matrix.MultiplyVector3(v);
    if (convex)
    {
        physx::PxConvexMeshDesc desc;
        desc.points.count = physx::PxU32(vertices.size());
        desc.points.stride = sizeof(Vector3f);
        desc.points.data = vertices.data();
        desc.flags = physx::PxConvexFlag::eCOMPUTE_CONVEX;
        desc.vertexLimit = 256;
        return cooking->cookConvexMesh(desc, stream);
    }
    physx::PxTriangleMeshDesc desc;
    desc.points.count = physx::PxU32(vertices.size());
    desc.points.stride = sizeof(Vector3f);
    desc.points.data = vertices.data();
    desc.triangles.count = physx::PxU32(indices.size() / 3);
    desc.triangles.stride = 3 * sizeof(uint16_t);
    desc.triangles.data = indices.data();
    desc.flags = physx::PxMeshFlag::e16_BIT_INDICES | ((scaleType & 4) ? physx::PxMeshFlag::eFLIPNORMALS : 0);
    desc.convexEdgeThreshold = 0.001f;
    return cooking->cookTriangleMesh(desc, stream);
}
