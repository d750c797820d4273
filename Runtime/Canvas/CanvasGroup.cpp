#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Serialization/StoredBoolByte.h"

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>

namespace UI
{
IMPLEMENT_OBJECT_CLASS(CanvasGroup)

CanvasGroup::CanvasGroup(int memLabel)
    : Behaviour(memLabel), m_Alpha(1.0f), m_Interactable(true), m_BlocksRaycasts(true), m_IgnoreParentGroups(false)
{
}

template<class TransferFunction>
void CanvasGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Alpha, "m_Alpha", 0x800);
    TransferBoolByte(transfer, m_Interactable, "m_Interactable", 0x800);
    TransferBoolByte(transfer, m_BlocksRaycasts, "m_BlocksRaycasts", 0x800);
    TransferBoolByte(transfer, m_IgnoreParentGroups, "m_IgnoreParentGroups", 0x800);
    transfer.Align();
}
IMPLEMENT_OBJECT_SERIALIZE(CanvasGroup)

static void CanvasGroupParentChanged(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<CanvasGroup&>(receiver).NotifySubtree();
}

void CanvasGroup::InitializeClass()
{
    RegisterMessageHandler(ClassID_CanvasGroup, kOnTransformParentChanged, &CanvasGroupParentChanged, kMessageParamNone);
}

void CanvasGroup::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if ((mode & 5) != 5)
        NotifySubtree();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    m_Alpha = std::clamp(m_Alpha, 0.0f, 1.0f);
}

void CanvasGroup::SetAlpha(float alpha)
{
    if (alpha == m_Alpha)
        return;
    m_Alpha = alpha < 0.0f ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
    NotifySubtree();
}

void CanvasGroup::NotifySubtree()
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    if (Transform* transform = static_cast<Transform*>(go->GetTransform()))
        transform->SendMessageToHierarchy(kOnCanvasGroupChanged, MessageData::None());
}
} // namespace UI

float GetGroupAlpha(Transform* t, Transform* stop, float base)
{
    float result = 1.0f;
    for (Transform* walk = t; walk != nullptr && walk != stop; walk = walk->GetParent())
    {
        Zorvo::GameObject* go = walk->GetGameObjectPtr();
        if (go == nullptr)
            continue;
        UI::CanvasGroup* group = static_cast<UI::CanvasGroup*>(go->GetComponentExactClassID(ClassID_CanvasGroup));
        if (group == nullptr || !group->GetEnabled())
            continue;
        result *= group->GetAlpha();
        if (group->GetIgnoreParentGroups())
            return result;
    }
    return result * base;
}
