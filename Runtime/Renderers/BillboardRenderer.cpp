#include "Runtime/Renderers/BillboardRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Lighting/LightingCallbacks.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/Renderers/BillboardBatchManager.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr float kBillboardRendererTwoPi = 6.2831855f;
// A material value no batch material has, so that the next camera hook hands the real one out.
Material* const kBillboardNoMaterialYet = reinterpret_cast<Material*>(uintptr_t(1));

struct BillboardEntryUsers
{
    std::vector<BillboardRenderer*> renderers;
    Material* lastMaterial = kBillboardNoMaterialYet;
};
std::map<int, BillboardEntryUsers>& BillboardUsers()
{
    static std::map<int, BillboardEntryUsers> users;
    return users;
}

void BillboardRendererCameraHook(Camera*)
{
    BillboardRenderer::RefreshBatchMaterials();
}

void HandleBillboardDeleted(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<BillboardRenderer&>(receiver).OnBillboardDeleted();
}

void HandleBillboardBoundsChanged(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<BillboardRenderer&>(receiver).OnBillboardBoundsChanged();
}
} // namespace

IMPLEMENT_OBJECT_CLASS(BillboardRenderer)

BillboardRenderer::BillboardRenderer(int memLabel) : Renderer(memLabel, kRendererBillboard)
{
    SetCastShadows(0);
    SetReceiveShadows(false);
    SetLightProbeUsage(0);
    SetReflectionProbeUsage(0);
}

BillboardRenderer::~BillboardRenderer() = default;

void BillboardRenderer::InitializeClass()
{
    RegisterMessageHandler(ClassID_BillboardRenderer, kOnDidDeleteBillboard, &HandleBillboardDeleted, kMessageParamNone);
    RegisterMessageHandler(ClassID_BillboardRenderer, kOnDidModifyBillboardBounds, &HandleBillboardBoundsChanged,
                           kMessageParamNone);
    GetGlobalCallbacks()[kCallbackBeforeCameraRender].Register(&BillboardRendererCameraHook);
}

void BillboardRenderer::CleanupClass()
{
    GetGlobalCallbacks()[kCallbackBeforeCameraRender].Unregister(&BillboardRendererCameraHook);
    BillboardUsers().clear();
}

void BillboardRenderer::RefreshBatchMaterials()
{
    BillboardBatchManager* manager = GetBillboardBatchManagerPtr();
    std::map<int, BillboardEntryUsers>& users = BillboardUsers();
    for (auto it = users.begin(); it != users.end();)
    {
        if (it->second.renderers.empty())
            it = users.erase(it);
        else
            ++it;
    }
    if (manager == nullptr)
        return;
    for (auto& [entry, node] : users)
    {
        Material* material = manager->GetRendererMaterial(entry);
        if (material == node.lastMaterial)
            continue;
        node.lastMaterial = material;
        for (BillboardRenderer* renderer : node.renderers)
            renderer->SetBatchMaterial(material);
    }
}

void BillboardRenderer::CleanupBeforeDestroy()
{
    if (m_Asset != nullptr)
        m_Asset->RemoveUser(this);
    m_Asset = nullptr;
    Unregister();
    m_Registered = false;
    Super::CleanupBeforeDestroy();
}

void BillboardRenderer::PostLoad(int mode)
{
    Super::PostLoad(mode);
    RefreshAssetLink();
    if (m_Registered)
    {
        Unregister();
        Register();
        BoundsChanged();
    }
}

void BillboardRenderer::SetBillboard(int assetInstanceID)
{
    if (assetInstanceID == m_Billboard)
        return;
    m_Billboard = assetInstanceID;
    RefreshAssetLink();
    if (m_Registered)
    {
        Unregister();
        Register();
        BoundsChanged();
    }
}

void BillboardRenderer::RefreshAssetLink()
{
    BillboardAsset* asset = m_Billboard != 0 ? dynamic_object_cast<BillboardAsset>(DerefInstanceID(m_Billboard)) : nullptr;
    if (asset == m_Asset)
        return;
    if (m_Asset != nullptr)
        m_Asset->RemoveUser(this);
    m_Asset = asset;
    m_TransformDirty = true;
    BoundsChanged();
    if (m_Asset != nullptr)
        m_Asset->AddUser(this);
}

void BillboardRenderer::ForgetAsset(BillboardAsset* asset)
{
    if (m_Asset == asset)
        m_Asset = nullptr;
}

void BillboardRenderer::OnBillboardBoundsChanged()
{
    m_TransformDirty = true;
    BoundsChanged();
}

void BillboardRenderer::Register()
{
    m_Entry = GetBillboardBatchManager().AddBillboard(m_Billboard);
    if (m_Entry < 0)
        return;
    std::map<int, BillboardEntryUsers>& users = BillboardUsers();
    auto it = users.find(m_Entry);
    if (it != users.end())
        m_Material = it->second.lastMaterial != kBillboardNoMaterialYet ? it->second.lastMaterial : nullptr;
    else
    {
        users.emplace(m_Entry, BillboardEntryUsers());
        m_Material = nullptr;
    }
    users[m_Entry].renderers.push_back(this);
}

void BillboardRenderer::Unregister()
{
    if (m_Entry == -1)
        return;
    std::map<int, BillboardEntryUsers>& users = BillboardUsers();
    auto it = users.find(m_Entry);
    if (it != users.end())
    {
        std::vector<BillboardRenderer*>& list = it->second.renderers;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    if (BillboardBatchManager* manager = GetBillboardBatchManagerPtr())
        manager->RemoveBillboard(m_Entry);
    m_Entry = -1;
    m_Material = nullptr;
}

Material* BillboardRenderer::GetMaterial(int) const
{
    return m_Material;
}

void BillboardRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    m_Material = m_Registered && m_Entry >= 0 ? GetBillboardBatchManager().GetRendererMaterial(m_Entry) : nullptr;
}

void BillboardRenderer::AddToScene()
{
    Super::AddToScene();
    if (IsInScene() && !m_Registered)
    {
        Register();
        m_Registered = true;
    }
}

void BillboardRenderer::RemoveFromScene()
{
    Super::RemoveFromScene();
    if (!IsInScene() && m_Registered)
    {
        Unregister();
        m_Registered = false;
    }
}

void BillboardRenderer::UpdateLocalAABB()
{
    if (m_Asset != nullptr)
        m_TransformInfo.localAABB = AABB(Vector3f(0, m_Asset->bottom + m_Asset->height * 0.5f, 0),
                                         Vector3f(m_Asset->width * 0.5f, m_Asset->height * 0.5f, m_Asset->width * 0.5f));
    else
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void BillboardRenderer::UpdateTransformInfo()
{
    const bool transformDirty = m_TransformDirty;
    Super::UpdateTransformInfo();
    if (!transformDirty)
        return;
    Transform* transform = GetTransformForRendering();
    if (transform == nullptr)
        return;
    const Vector3f scale = transform->GetLossyScale();
    m_ScaleX = scale.x;
    m_ScaleY = scale.y;
    const float yaw = QuaternionToEuler(transform->GetRotation()).y;
    m_Angle = yaw - std::floor(yaw / kBillboardRendererTwoPi) * kBillboardRendererTwoPi;
    Matrix4x4f world;
    world.SetScale(Vector3f(m_ScaleX, m_ScaleY, m_ScaleX));
    const Vector3f position = transform->GetPosition();
    world.m_Data[12] = position.x;
    world.m_Data[13] = position.y;
    world.m_Data[14] = position.z;
    m_TransformInfo.worldMatrix = world;
    TransformAABBByMatrix(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

void BillboardRenderer::Render(int, const Quillon::ChannelAssigns& channels)
{
    if (m_Material == nullptr)
        return;
    BillboardBatchManager& manager = GetBillboardBatchManager();
    manager.ApplyProperties(m_PropertyBlock);
    manager.DrawSingle(channels, m_Entry, GetInstanceID(), 1.0f, 1.0f, m_Angle, m_Fourth);
}

void BillboardRenderer::RenderMultiple(const BatchItem* items, int count, const Quillon::ChannelAssigns& channels,
                                       bool allowDynamicBatching)
{
    if (count <= 0)
        return;
    BillboardBatchManager& manager = GetBillboardBatchManager();
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    manager.ApplyProperties(static_cast<BillboardRenderer*>(static_cast<Renderer*>(items[0].renderer))->m_PropertyBlock);
    auto rendererOf = [&](int i) { return static_cast<BillboardRenderer*>(static_cast<Renderer*>(items[i].renderer)); };
    auto drawRun = [&](int first, int end) {
        if (end - first == 1)
        {
            BillboardRenderer* r = rendererOf(first);
            device->SetWorldMatrixAndType(items[first].worldMatrix, int(items[first].transformType & kTransformTypeMask));
            manager.DrawSingle(channels, r->m_Entry, r->GetInstanceID(), 1.0f, 1.0f, r->m_Angle, r->m_Fourth);
            return;
        }
        if (!manager.BeginBatch(rendererOf(first)->m_Material, channels))
        {
            manager.EndBatch();
            return;
        }
        for (int i = first; i < end; ++i)
        {
            BillboardRenderer* r = rendererOf(i);
            const Matrix4x4f& m = items[i].worldMatrix;
            manager.AddInstance(r->m_Entry, Vector3f(m.m_Data[12], m.m_Data[13], m.m_Data[14]), r->m_ScaleX, r->m_ScaleY,
                                r->m_Angle, r->m_Fourth);
        }
        manager.EndBatch();
    };
    int runStart = 0;
    uint64_t vertices = 0, indices = 0;
    for (int i = 0; i < count; ++i)
    {
        const BillboardShape shape = manager.GetEntryData(rendererOf(i)->m_Entry);
        // Vertices are addressed with 16-bit indices.
        if (i > runStart && vertices + shape.vertexCount >= 65536)
        {
            drawRun(runStart, i);
            runStart = i;
            vertices = indices = 0;
        }
        vertices += shape.vertexCount;
        indices += shape.indexCount;
        if (indices > kBillboardRunMaxIndices || !allowDynamicBatching)
        {
            drawRun(runStart, i + 1);
            runStart = i + 1;
            vertices = indices = 0;
        }
    }
    if (runStart < count)
        drawRun(runStart, count);
}

template<class TransferFunction>
void BillboardRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    PPtr<BillboardAsset> billboard(m_Billboard);
    transfer.Transfer(billboard, "m_Billboard");
    m_Billboard = billboard.GetInstanceID();
}

IMPLEMENT_OBJECT_SERIALIZE(BillboardRenderer)
