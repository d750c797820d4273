#include "Runtime/Renderers/LODGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Geometry/RendererBounds.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

template<class TransferFunction>
void LODRenderer::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderer, "renderer");
}

namespace
{

void HandleLODGroupTransformChanged(Zorvo::Component& receiver, int, MessageData& data)
{
    static_cast<LODGroup&>(receiver).OnTransformChanged(int(data.GetInt()));
}

Transform* GetGroupTransform(const LODGroup& group)
{
    Zorvo::GameObject* go = group.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

const char* GameObjectName(const Zorvo::Component& component)
{
    return component.GetGameObjectPtr() != nullptr ? component.GetGameObject().GetName() : "";
}

void WriteNodeLOD(Renderer& renderer, uint16_t groupIndex, uint32_t mask)
{
    if (!renderer.IsInScene())
        return;
    RendererScene* scene = GetRendererScenePtr();
    if (scene == nullptr)
        return;
    SceneNode& node = scene->GetNodes()[renderer.GetSceneHandle()];
    node.lodGroup = 0;
    node.lodIndex = groupIndex;
    node.lodMask = mask;
}
} // namespace

IMPLEMENT_OBJECT_CLASS(LODGroup)

LODGroup::LODGroup(int memLabel) : Zorvo::Component(memLabel), m_BoundRenderers(kMemDynamicArray)
{
}

LODGroup::~LODGroup() = default;

void LODGroup::InitializeClass()
{
    RegisterMessageHandler(ClassID_LODGroup, kOnTransformChanged, &HandleLODGroupTransformChanged, kMessageParamInt);
}

void LODGroup::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (GetGameObjectPtr() != nullptr)
    {
        const bool active = GetGameObject().IsActiveInHierarchy();
        UnregisterFromManager();
        if (active)
            RegisterWithManager();
    }
    else
    {
        UnregisterFromManager();
    }
    Reregister();
}

void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_LODs.size() > size_t(kMaximumLODLevels))
        m_LODs.resize(size_t(kMaximumLODLevels));
}

void LODGroup::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_LocalReferencePoint = Vector3f(0, 0, 0);
    m_Size = 1.0f;
    m_LODs.clear();
}

void LODGroup::ResetFromContext()
{
    Super::ResetFromContext();
    for (float height : {0.6f, 0.3f, 0.1f})
    {
        LOD lod;
        lod.screenRelativeHeight = height;
        m_LODs.push_back(lod);
    }
}

void LODGroup::Deactivate(int mode)
{
    Super::Deactivate(mode);
    UnregisterFromManager();
}

LODGroupDescription LODGroup::Describe() const
{
    LODGroupDescription d;
    d.fadeMode = m_FadeMode;
    d.animateCrossFading = m_AnimateCrossFading;
    d.lodCount = int(std::min<size_t>(m_LODs.size(), size_t(kMaximumLODLevels)));
    for (int i = 0; i < d.lodCount; ++i)
    {
        d.screenRelativeHeights[i] = m_LODs[size_t(i)].screenRelativeHeight;
        d.fadeTransitionWidths[i] = m_LODs[size_t(i)].fadeTransitionWidth;
    }
    if (d.lodCount > 0)
    {
        const std::vector<LODRenderer>& last = m_LODs[size_t(d.lodCount - 1)].renderers;
        if (last.size() == 1)
        {
            Renderer* renderer = last[0].renderer;
            d.lastLODIsSingleBillboard = renderer != nullptr && renderer->IsDerivedFrom(ClassID_BillboardRenderer);
        }
    }
    return d;
}

void LODGroup::RegisterWithManager()
{
    if (m_Enabled)
        m_ManagerIndex = GetLODGroupManager().AddGroup(this, Describe(), GetWorldReferencePoint(), GetWorldSize());
    else
        m_ManagerIndex = 0;
    BindRenderers();
}

void LODGroup::UnregisterFromManager()
{
    if (m_ManagerIndex == -1)
        return;
    UnbindRenderers();
    if (m_ManagerIndex != 0)
        GetLODGroupManager().RemoveGroup(m_ManagerIndex);
    m_ManagerIndex = -1;
}

void LODGroup::Reregister()
{
    if (m_ManagerIndex == -1)
        return;
    UnregisterFromManager();
    RegisterWithManager();
}

void LODGroup::BindRenderers()
{
    for (size_t i = 0; i < m_LODs.size(); ++i)
    {
        const uint32_t bit = i < 32 ? 1u << i : 0u;
        for (const LODRenderer& entry : m_LODs[i].renderers)
        {
            Renderer* renderer = entry.renderer;
            if (renderer == nullptr)
                continue;
            LODGroup* owner = renderer->GetLODGroup();
            if (owner == nullptr)
            {
                renderer->SetLODGroup(this);
                WriteNodeLOD(*renderer, uint16_t(m_ManagerIndex), bit);
                m_BoundRenderers.push_back(renderer);
            }
            else if (owner == this)
            {
                if (renderer->IsInScene())
                    if (RendererScene* scene = GetRendererScenePtr())
                        scene->GetNodes()[renderer->GetSceneHandle()].lodMask |= bit;
            }
            else
            {
                LogMessage(Format("Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').",
                                  GameObjectName(*renderer), GameObjectName(*this), GameObjectName(*owner))
                               .c_str(),
                           0, "", 0, kModeWarning, renderer->GetInstanceID());
            }
        }
    }
}

void LODGroup::UnbindRenderers()
{
    for (Renderer* renderer : m_BoundRenderers)
    {
        renderer->SetLODGroup(nullptr);
        WriteNodeLOD(*renderer, 0, 0);
    }
    m_BoundRenderers.clear();
}

void LODGroup::SetManagerIndex(int index)
{
    m_ManagerIndex = index;
    for (Renderer* renderer : m_BoundRenderers)
        if (renderer->IsInScene())
            if (RendererScene* scene = GetRendererScenePtr())
            {
                SceneNode& node = scene->GetNodes()[renderer->GetSceneHandle()];
                node.lodGroup = 0;
                node.lodIndex = uint16_t(index);
            }
}

void LODGroup::GetRendererLODInfo(const Renderer& renderer, uint16_t& groupIndex, uint32_t& lodMask) const
{
    lodMask = 0;
    const int id = renderer.GetInstanceID();
    for (size_t i = 0; i < m_LODs.size() && i < 32; ++i)
        for (const LODRenderer& entry : m_LODs[i].renderers)
            if (entry.renderer.GetInstanceID() == id)
                lodMask |= 1u << i;
    groupIndex = uint16_t(m_ManagerIndex < 0 ? 0 : m_ManagerIndex);
}

void LODGroup::RemoveRenderer(Renderer& renderer)
{
    for (size_t i = 0; i < m_BoundRenderers.size(); ++i)
        if (m_BoundRenderers[i] == &renderer)
        {
            m_BoundRenderers[i] = m_BoundRenderers.back();
            m_BoundRenderers.pop_back();
            return;
        }
}

Vector3f LODGroup::GetWorldReferencePoint() const
{
    Transform* t = GetGroupTransform(*this);
    return t != nullptr ? t->TransformPoint(m_LocalReferencePoint) : m_LocalReferencePoint;
}

float LODGroup::GetWorldSize() const
{
    Transform* t = GetGroupTransform(*this);
    if (t == nullptr)
        return m_Size;
    const Vector3f scale = t->GetLossyScale();
    const float largest = std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
    return largest * m_Size;
}

void LODGroup::OnTransformChanged(int changeMask)
{
    if (m_ManagerIndex == -1)
        return;
    if (m_ManagerIndex == 0)
        return; // disabled: no entry to refresh
    if ((uint32_t(changeMask) & kTransformScaleChanged) != 0)
        GetLODGroupManager().UpdateGroup(m_ManagerIndex, this, Describe(), GetWorldReferencePoint(), GetWorldSize());
    else
        GetLODGroupManager().SetReferencePoint(m_ManagerIndex, GetWorldReferencePoint());
}

void LODGroup::SetLODs(const std::vector<LOD>& lods)
{
    m_LODs = lods;
    CheckConsistency();
    Reregister();
}

void LODGroup::SetLocalReferencePoint(const Vector3f& point)
{
    m_LocalReferencePoint = point;
    Reregister();
}

void LODGroup::SetSize(float size)
{
    m_Size = size;
    Reregister();
}

void LODGroup::SetFadeMode(int32_t mode)
{
    m_FadeMode = mode;
    Reregister();
}

void LODGroup::SetAnimateCrossFading(bool animate)
{
    m_AnimateCrossFading = animate;
    Reregister();
}

void LODGroup::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    Reregister();
}

void LODGroup::CalculateLocalBounds(Vector3f& minimum, Vector3f& maximum) const
{
    const float inf = std::numeric_limits<float>::infinity();
    minimum = Vector3f(inf, inf, inf);
    maximum = Vector3f(-inf, -inf, -inf);
    Transform* own = GetGroupTransform(*this);
    const Matrix4x4f worldToLocal = own != nullptr ? own->GetWorldToLocalMatrix() : Matrix4x4f(Matrix4x4f::kIdentity);
    for (const LOD& lod : m_LODs)
        for (const LODRenderer& entry : lod.renderers)
        {
            Renderer* renderer = entry.renderer;
            if (renderer == nullptr || renderer->GetGameObjectPtr() == nullptr)
                continue;
            AABB local;
            if (!CalculateLocalAABBFromRenderer(renderer->GetGameObject(), local))
                continue;
            Transform* rendererTransform = static_cast<Transform*>(renderer->GetGameObject().GetTransform());
            if (rendererTransform == nullptr)
                continue;
            Matrix4x4f toGroup = worldToLocal;
            toGroup *= rendererTransform->GetLocalToWorldMatrix();
            AABB box;
            TransformAABBByMatrix(local, toGroup, box);
            const Vector3f lo = box.m_Center - box.m_Extent;
            const Vector3f hi = box.m_Center + box.m_Extent;
            minimum = Vector3f(std::min(minimum.x, lo.x), std::min(minimum.y, lo.y), std::min(minimum.z, lo.z));
            maximum = Vector3f(std::max(maximum.x, hi.x), std::max(maximum.y, hi.y), std::max(maximum.z, hi.z));
        }
}

void LODGroup::ConvertLegacyLODs(const std::vector<LODStruct50>& stored)
{
    if (stored.empty())
        return;
    m_LODs.resize(stored.size());
    for (size_t i = 0; i < stored.size(); ++i)
    {
        m_LODs[i].screenRelativeHeight = stored[i].screenRelativeHeight;
        m_LODs[i].fadeTransitionWidth = stored[i].fadeTransitionWidth;
        m_LODs[i].renderers = stored[i].renderers;
    }
    if (stored[0].fadeMode == 1)
        m_FadeMode = kLODFadeInterpolated;
    else if (stored[0].fadeMode == 2)
        m_FadeMode = kLODFadeCrossFade;
}

template<class TransferFunction>
void LODGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint", 0x200000);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_FadeMode, "m_FadeMode");
    transfer.Transfer(m_AnimateCrossFading, "m_AnimateCrossFading");
    transfer.Align();
    bool legacy = false;
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
        legacy = transfer.IsOldVersion(1);
    if (legacy)
    {
        if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
        {
            std::vector<LODStruct50> stored;
            transfer.Transfer(stored, "m_LODs");
            ConvertLegacyLODs(stored);
        }
    }
    else
    {
        transfer.Transfer(m_LODs, "m_LODs");
    }
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(LODGroup)
