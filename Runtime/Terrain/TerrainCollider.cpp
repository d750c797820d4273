#include "Runtime/Terrain/TerrainCollider.h"

#include <cmath>
#include <vector>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Player/ModuleRegistration.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Terrain/ITerrainManager.h"
#include "Runtime/Terrain/ITerrainPhysics.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

IMPLEMENT_OBJECT_CLASS(TerrainCollider)

namespace
{
Transform* TerrainColliderTransformOf(const Zorvo::Component& component)
{
    Zorvo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetComponentDerivedFrom(ClassID_Transform)) : nullptr;
}

// The object and every parent have their active flag set (prefab objects count although they are assets).
bool SelfAndParentsActive(Zorvo::GameObject& go)
{
    for (Transform* t = static_cast<Transform*>(go.GetComponentDerivedFrom(ClassID_Transform)); t != nullptr; t = t->GetParent())
        if (t->GetGameObjectPtr() == nullptr || !t->GetGameObjectPtr()->IsSelfActive())
            return false;
    return go.IsSelfActive();
}

// A collider on a tree prefab, copied onto each placed tree of its prototype.
struct TreeColliderTemplate
{
    int classID;
    Collider* collider;
    Matrix4x4f pose; // relative to the prefab root, without scale
    uint32_t layer;
};

class TerrainPhysicsModule final : public ITerrainPhysics
{
public:
    void AttachTerrainCollider(Zorvo::GameObject& gameObject, TerrainData* data) override
    {
        TerrainCollider* collider = static_cast<TerrainCollider*>(AddComponent(gameObject, ClassID_TerrainCollider));
        if (collider != nullptr)
            collider->SetTerrainData(data != nullptr ? data->GetInstanceID() : 0);
    }
};

TerrainPhysicsModule* gTerrainPhysicsModule = nullptr;

void TerrainPhysicsModuleIdentity() {}

void RegisterTerrainPhysicsCallbacks()
{
    RegisterModuleLifetime(&TerrainPhysicsModuleIdentity, &TerrainPhysicsModuleStartup, &TerrainPhysicsModuleShutdown);
}

void HandleTerrainChanged(Zorvo::Component& receiver, int, MessageData& data)
{
    static_cast<TerrainCollider&>(receiver).OnTerrainChanged(data.GetInt());
}
} // namespace

TerrainCollider::TerrainCollider(int memLabel) : Collider(memLabel), m_TreeActors(kMemTerrainPhysics) {}

TerrainCollider::~TerrainCollider()
{
    m_TreeActors.clear_dealloc();
}

template<class TransferFunction>
void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    transfer.Transfer(m_EnableTreeColliders, "m_EnableTreeColliders");
}

IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

void TerrainCollider::InitializeClass()
{
    RegisterRenamedField("TerrainCollider", "m_CreateTreeColliders", "m_EnableTreeColliders");
    RegisterMessageHandler(ClassID_TerrainCollider, kOnTerrainChanged, &HandleTerrainChanged, kMessageParamInt);
}

void TerrainCollider::CleanupBeforeDestroy()
{
    m_HeightmapLink.Unlink();
    Super::CleanupBeforeDestroy();
}

void TerrainCollider::SetIsTrigger(bool)
{
    WarningString("TerrainColliders can no longer act as triggers since Zorvo 5.0");
}

TerrainData* TerrainCollider::GetTerrainData() const
{
    return m_TerrainData;
}

void TerrainCollider::SetTerrainData(int instanceID)
{
    if (instanceID == m_TerrainData.GetInstanceID())
        return;
    m_TerrainData.SetInstanceID(instanceID);
    Create(nullptr);
}

void TerrainCollider::OnTerrainChanged(int flags)
{
    if (flags == 256)
        Cleanup();
}

void TerrainCollider::Cleanup()
{
    Collider::Cleanup();
    ReleaseTreeActors();
    m_HeightmapLink.Unlink();
}

void TerrainCollider::ReleaseTreeActors()
{
    for (physx::PxRigidStatic* actor : m_TreeActors)
        if (actor != nullptr)
            actor->release();
    m_TreeActors.clear_dealloc();
}

void TerrainCollider::Create(const Rigidbody* ignore)
{
    Cleanup();
    TerrainData* data = m_TerrainData;
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (data == nullptr || go == nullptr || !go->IsActiveInHierarchy() || !GetEnabled())
        return;
    Heightmap& heightmap = data->GetHeightmap();
    ITerrainManager* terrains = GetITerrainManager();
    physx::PxHeightField* field = terrains != nullptr ? terrains->GetHeightmapPhysicsShape(heightmap) : heightmap.GetPhysicsHeightfield();
    if (field == nullptr)
        return;
    const Vector3f& scale = heightmap.GetScale();
    FinalizeCreate(physx::PxHeightFieldGeometry(field, 0, scale.y / 32766.0f, scale.x, scale.z), ignore);
    if (m_Shape == nullptr)
        return;
    heightmap.AddCollider(m_HeightmapLink);
    if (m_EnableTreeColliders)
        CreateTreeColliders();
}

void TerrainCollider::UpdateStaticActorPose()
{
    Transform* transform = TerrainColliderTransformOf(*this);
    if (transform == nullptr)
        return;
    // Only the position: a terrain neither turns nor scales.
    const physx::PxTransform pose(ToPx(transform->GetPosition()));
    if (m_Shape != nullptr && m_Shape->getActor() != nullptr && m_Shape->getActor()->userData == nullptr)
        m_Shape->getActor()->setGlobalPose(pose, true);
    for (physx::PxRigidStatic* actor : m_TreeActors)
        if (actor != nullptr)
            actor->setGlobalPose(pose, true);
}

int TerrainCollider::TreeGridSide(size_t treeCount)
{
    return int(std::ceil(std::sqrt(double(treeCount) * 0.015625)));
}

int TerrainCollider::TreeCell(float x, float z, int n)
{
    // Normalised positions are clamped before they become cell numbers.
    const auto column = [n](float v) {
        const float scaled = float(n) * v;
        if (!(scaled >= 0.0f))
            return 0;
        return int(std::min(scaled, float(n)));
    };
    const int cell = column(x) + n * column(z);
    return std::clamp(cell, 0, n * n - 1);
}

void TerrainCollider::CreateTreeColliders()
{
    TerrainData* data = m_TerrainData;
    physx::PxPhysics* physics = GetPxPhysics();
    physx::PxScene* scene = GetPxScene();
    Transform* transform = TerrainColliderTransformOf(*this);
    if (data == nullptr || physics == nullptr || scene == nullptr || transform == nullptr)
        return;
    ITerrainManager* terrains = GetITerrainManager();
    const Vector3f size = terrains != nullptr ? terrains->GetHeightmapExtent(data->GetHeightmap()) : data->GetHeightmap().GetSize();
    TreeDatabase& trees = data->GetTreeDatabase();
    const dynamic_array<TreePrototype>& prototypes = trees.GetTreePrototypes();

    std::vector<std::vector<TreeColliderTemplate>> templates(prototypes.size());
    bool any = false;
    for (size_t p = 0; p < prototypes.size(); ++p)
    {
        Zorvo::GameObject* prefab = prototypes[p].prefab;
        if (prefab == nullptr)
            continue;
        Transform* root = static_cast<Transform*>(prefab->GetComponentDerivedFrom(ClassID_Transform));
        Matrix4x4f toRoot;
        if (root != nullptr)
            toRoot.SetTRInverse(root->GetPosition(), root->GetRotation());
        else
            toRoot.SetIdentity();
        std::vector<Zorvo::Component*> colliders;
        GetComponentsInChildren(*prefab, true, ClassID_Collider, colliders);
        for (Zorvo::Component* component : colliders)
        {
            Collider* collider = static_cast<Collider*>(component);
            Zorvo::GameObject* owner = collider->GetGameObjectPtr();
            if (!collider->GetEnabled() || owner == nullptr || !SelfAndParentsActive(*owner))
                continue;
            const int classID = collider->GetClassID();
            if (classID != ClassID_BoxCollider && classID != ClassID_SphereCollider && classID != ClassID_CapsuleCollider)
            {
                WarningStringObject(FormatString("TerrainCollider: %s is not supported on terrain at the moment.", collider->GetClassName()),
                                    prefab->GetInstanceID());
                continue;
            }
            Transform* colliderTransform = TerrainColliderTransformOf(*collider);
            if (colliderTransform == nullptr)
                continue;
            TreeColliderTemplate entry;
            entry.classID = classID;
            entry.collider = collider;
            collider->GetShapeWorldMatrix(*colliderTransform, entry.pose);
            Matrix4x4f relative = toRoot;
            relative *= entry.pose;
            entry.pose = relative;
            entry.layer = owner->GetLayer();
            templates[p].push_back(entry);
            any = true;
        }
    }
    if (!any)
        return;

    const dynamic_array<TreeInstance>& instances = trees.GetInstances();
    const int n = TreeGridSide(instances.size());
    if (n <= 0)
        return;
    m_TreeActors.resize_initialized(size_t(n) * size_t(n), nullptr);
    const physx::PxTransform cellPose(ToPx(transform->GetPosition()));
    physx::PxMaterial* material = GetPxMaterial();
    if (material == nullptr)
    {
        physx::PxMaterial* first = nullptr;
        if (physics->getMaterials(&first, 1) == 1)
            material = first;
    }
    if (material == nullptr)
        material = GetDefaultPxMaterial();
    if (material == nullptr)
        return;

    for (const TreeInstance& tree : instances)
    {
        const int cell = TreeCell(tree.position.x, tree.position.z, n);
        physx::PxRigidStatic*& actor = m_TreeActors[size_t(cell)];
        if (actor == nullptr)
        {
            actor = physics->createRigidStatic(cellPose);
            if (actor == nullptr)
            {
                ErrorStringObject("Could not create tree colliders. Maybe there are more trees than PhysX can handle?", GetInstanceID());
                ReleaseTreeActors();
                return;
            }
            scene->addActor(*actor);
        }
        if (tree.index < 0 || size_t(tree.index) >= templates.size())
            continue;
        const Vector3f treeScale(tree.widthScale, tree.heightScale, tree.widthScale);
        for (const TreeColliderTemplate& entry : templates[size_t(tree.index)])
        {
            physx::PxShape* shape = nullptr;
            const physx::PxU8 flags = physx::PxShapeFlag::eSIMULATION_SHAPE | physx::PxShapeFlag::eSCENE_QUERY_SHAPE |
                                      physx::PxShapeFlag::eVISUALIZATION;
            if (entry.classID == ClassID_BoxCollider)
                shape = actor->createShape(
                    physx::PxBoxGeometry(ToPx(static_cast<BoxCollider*>(entry.collider)->GetScaledHalfExtents(treeScale))), *material, flags);
            else if (entry.classID == ClassID_SphereCollider)
                shape = actor->createShape(physx::PxSphereGeometry(static_cast<SphereCollider*>(entry.collider)->GetScaledRadius(treeScale)),
                                           *material, flags);
            else
            {
                float radius = 0.0f, height = 0.0f;
                static_cast<CapsuleCollider*>(entry.collider)->GetScaledDimensions(treeScale, radius, height);
                shape = actor->createShape(physx::PxCapsuleGeometry(radius, height * 0.5f), *material, flags);
            }
            if (shape == nullptr)
            {
                ErrorString("Could not create tree colliders. Maybe there are more Trees than PhysX can handle?");
                ReleaseTreeActors();
                return;
            }
            const Vector3f t = entry.pose.GetPosition();
            const Vector3f local(size.x * tree.position.x + tree.widthScale * t.x, size.y * tree.position.y + tree.heightScale * t.y,
                                 size.z * tree.position.z + tree.widthScale * t.z);
            physx::PxTransform pose = PoseFromMatrix(entry.pose);
            pose.p = ToPx(local);
            shape->setLocalPose(pose);
            // Hits on a tree report the terrain collider, filtered by the tree collider's layer.
            shape->setFlags(m_Shape->getFlags());
            shape->setContactOffset(m_Shape->getContactOffset());
            shape->setRestOffset(m_Shape->getRestOffset());
            shape->userData = m_Shape->userData;
            physx::PxFilterData simulation = m_Shape->getSimulationFilterData();
            simulation.word0 = (simulation.word0 & ~0xFFu) | (entry.layer & 0xFFu);
            shape->setSimulationFilterData(simulation);
            physx::PxFilterData query = m_Shape->getQueryFilterData();
            query.word0 = (query.word0 & ~0xFFu) | (entry.layer & 0xFFu);
            shape->setQueryFilterData(query);
        }
    }
}

void RegisterTerrainColliderClass()
{
    SetClassImplementation(ClassID_TerrainCollider, &TerrainCollider::ProduceInstance, int(sizeof(TerrainCollider)),
                           &TerrainCollider::InitializeClass);
}

void RegisterTerrainPhysicsModule()
{
    static bool registered = false;
    AddModuleStepsOnce(registered, &RegisterTerrainColliderClass, &RegisterTerrainPhysicsCallbacks);
}

void TerrainPhysicsModuleStartup()
{
    if (gTerrainPhysicsModule != nullptr)
        return;
    gTerrainPhysicsModule = ZORVO_NEW(TerrainPhysicsModule, kMemTerrainPhysics)();
    SetITerrainPhysics(gTerrainPhysicsModule);
}

void TerrainPhysicsModuleShutdown()
{
    if (gTerrainPhysicsModule == nullptr)
        return;
    if (GetITerrainPhysics() == gTerrainPhysicsModule)
        SetITerrainPhysics(nullptr);
    ZORVO_DELETE(gTerrainPhysicsModule, kMemTerrainPhysics);
    gTerrainPhysicsModule = nullptr;
}
