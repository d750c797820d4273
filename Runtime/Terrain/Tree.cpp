#include "Runtime/Terrain/Tree.h"

#include <cstring>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/Renderers/LODGroup.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Wind/WindZone.h"

IMPLEMENT_OBJECT_CLASS(Tree)

namespace
{

int32_t WindPropertyID()
{
    static const int32_t id = PropertyNameToIndex("_Wind");
    return id;
}

int32_t WindQualityID()
{
    static const int32_t id = PropertyNameToIndex("_WindQuality");
    return id;
}

Renderer* RendererOf(Zorvo::GameObject* go)
{
    return go != nullptr ? static_cast<Renderer*>(go->GetComponentDerivedFrom(ClassID_Renderer)) : nullptr;
}

Tree* TreeOf(Zorvo::GameObject* go)
{
    return go != nullptr ? static_cast<Tree*>(go->GetComponentDerivedFrom(ClassID_Tree)) : nullptr;
}

bool IsExactly(const Object& object, int classID)
{
    return object.GetClassID() == classID;
}

// The first material resolves and has a non-zero "_WindQuality".
bool WantsTreeWind(Renderer& renderer)
{
    if (renderer.GetMaterialCount() == 0)
        return false;
    Material* material = renderer.GetMaterial(0);
    return material != nullptr && material->HasProperty(WindQualityID()) && material->GetFloat(WindQualityID()) != 0.0f;
}

float CurrentTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? float(time->GetCurTime()) : 0.0f;
}

void ReceiveWillRenderObject(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<Tree&>(receiver).OnWillRenderObject();
}
} // namespace

Tree::Tree(int memLabel) : Zorvo::Component(memLabel) {}

Tree::~Tree() = default;

template<class TransferFunction>
void Tree::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SpeedTreeWindAsset, "m_SpeedTreeWindAsset");
}

IMPLEMENT_OBJECT_SERIALIZE(Tree)

void Tree::InitializeClass()
{
    RegisterMessageHandler(ClassID_Tree, kOnWillRenderObject, &ReceiveWillRenderObject, kMessageParamNone);
}

uint32_t Tree::CollectMessageMask()
{
    return kWillRenderObjectMessageBit;
}

void Tree::OnWillRenderObject()
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    Renderer* renderer = RendererOf(go);
    if (renderer == nullptr)
        return;
    bool result = false;
    if (SpeedTreeWindAsset* asset = m_SpeedTreeWindAsset)
        result = UpdateSpeedTreeWind(*asset);
    else
    {
        AABB bounds;
        renderer->GetWorldAABB(bounds);
        Vector4f wind = SumWindForce(GetWindZoneList(), bounds);
        MaterialPropertyBlock& block = renderer->GetOrCreatePropertyBlock();
        block.Clear();
        if (wind.x != 0.0f || wind.y != 0.0f || wind.z != 0.0f || wind.w != 0.0f)
            if (Transform* transform = static_cast<Transform*>(go->GetComponentDerivedFrom(ClassID_Transform)))
            {
                const Vector3f local = RotateVectorByQuat(Inverse(transform->GetRotation()), Vector3f(wind.x, wind.y, wind.z));
                wind = Vector4f(local.x, local.y, local.z, wind.w);
            }
        const float values[4] = {wind.x, wind.y, wind.z, wind.w};
        block.AddVector(WindPropertyID(), values);
        block.ComputeHash();
    }
    if (MeshRenderer* mesh = dynamic_object_cast<MeshRenderer>(renderer))
        mesh->SetTreeFlag(result ? 1 : 0);
}

bool Tree::UpdateSpeedTreeWind(SpeedTreeWindAsset& asset)
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    Renderer* renderer = RendererOf(go);
    if (renderer == nullptr)
        return false;
    SpeedTreeWindManager* manager = GetSpeedTreeWindManager();
    if (!WantsTreeWind(*renderer) || manager == nullptr)
    {
        m_LastWindTime = -1.0f;
        renderer->DestroyPropertyBlock();
        return false;
    }

    // The owner: the first tree of the group on an exact mesh renderer with the same asset.
    const int assetID = asset.GetInstanceID();
    Tree* owner = this;
    LODGroup* group = renderer->GetLODGroup();
    if (group != nullptr)
        for (Renderer* member : group->GetBoundRenderers())
        {
            if (member == nullptr || !IsExactly(*member, ClassID_MeshRenderer))
                continue;
            Tree* tree = TreeOf(member->GetGameObjectPtr());
            if (tree != nullptr && tree->GetWindAssetID() == assetID)
            {
                owner = tree;
                break;
            }
        }
    Renderer* ownerRenderer = owner == this ? renderer : RendererOf(owner->GetGameObjectPtr());
    if (ownerRenderer == nullptr)
        ownerRenderer = renderer;
    MaterialPropertyBlock& block = ownerRenderer->GetOrCreatePropertyBlock();

    const float now = CurrentTime();
    if (now != owner->m_LastWindTime)
    {
        AABB bounds;
        bool any = false;
        if (group != nullptr)
        {
            MinMaxAABB sum;
            for (Renderer* member : group->GetBoundRenderers())
            {
                Tree* tree = member != nullptr ? TreeOf(member->GetGameObjectPtr()) : nullptr;
                if (tree == nullptr || tree->GetWindAssetID() != assetID)
                    continue;
                AABB memberBounds;
                member->GetWorldAABB(memberBounds);
                sum.Encapsulate(memberBounds.GetMin());
                sum.Encapsulate(memberBounds.GetMax());
                any = true;
            }
            if (any)
                bounds = AABB(sum.GetCenter(), sum.GetExtent());
        }
        if (!any)
            renderer->GetWorldAABB(bounds);
        const SpeedTreeWind* wind = manager->GetWindForInstance(owner->m_WindInstance, owner->m_LocalWind, bounds, &asset);
        const bool reduced = owner == this && IsExactly(*renderer, ClassID_BillboardRenderer);
        ApplyWindToPropertyBlock(block, false, reduced, wind, owner->m_WindInstance);
        owner->m_LastWindTime = now;
    }

    if (owner != this)
    {
        if (IsExactly(*renderer, ClassID_MeshRenderer))
            renderer->SetPropertyBlock(block);
        else if (IsExactly(*renderer, ClassID_BillboardRenderer))
        {
            MaterialPropertyBlock& own = renderer->GetOrCreatePropertyBlock();
            CopyReducedWindProperties(own, block);
            static_cast<BillboardRenderer*>(renderer)->SetWindPhase(owner->m_WindInstance.phases[0]);
        }
    }
    else if (IsExactly(*renderer, ClassID_BillboardRenderer))
        static_cast<BillboardRenderer*>(renderer)->SetWindPhase(m_WindInstance.phases[0]);
    // The block's first value is "_WindEnabled".
    if (block.GetValueWordCount() == 0)
        return false;
    float enabled = 0.0f;
    std::memcpy(&enabled, block.GetValueWords(), sizeof(float));
    return enabled == 1.0f;
}

void Tree::WillDestroy()
{
    Super::WillDestroy();
    if (Zorvo::GameObject* go = GetGameObjectPtr())
        if (MeshRenderer* mesh = static_cast<MeshRenderer*>(go->GetComponentExactClassID(ClassID_MeshRenderer)))
        {
            mesh->DestroyPropertyBlock();
            mesh->SetTreeFlag(0);
        }
    if (SpeedTreeWindManager* manager = GetSpeedTreeWindManager())
        manager->ReleaseLocalWind(m_LocalWind);
    m_LocalWind = nullptr;
}

void RegisterTreeClass()
{
    SetClassImplementation(ClassID_Tree, &Tree::ProduceInstance, int(sizeof(Tree)), &Tree::InitializeClass);
}
