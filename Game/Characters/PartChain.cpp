#include "Game/Characters/PartChain.h"

#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>

namespace Game
{
ZorvoEngine::Vector3 PartChain::GetOwnerPosition() const
{
    if (IsDead(m_Owner.Get()))
        return ZorvoEngine::Vector3{0, 0, 0};
    return m_Owner->CachedTransform()->get_position();
}

void PartChain::Add(const std::shared_ptr<ActorPart>& part)
{
    if (std::find(m_Parts.begin(), m_Parts.end(), part) == m_Parts.end())
        m_Parts.push_back(part);
    Relink();
}

void PartChain::Remove(const std::shared_ptr<ActorPart>& part)
{
    const auto it = std::find(m_Parts.begin(), m_Parts.end(), part);
    if (it == m_Parts.end())
        return;
    if (part)
        part->Detach();
    m_Parts.erase(it);
    Relink();
}

std::shared_ptr<ActorPart> PartChain::Find(int32_t kind, int32_t order) const
{
    for (const auto& part : m_Parts)
    {
        if (part && part->GetKind() == kind && (order == -1 || part->GetOrder() == order))
            return part;
    }
    return nullptr;
}

void PartChain::SetVisible(bool visible)
{
    for (const auto& part : m_Parts)
    {
        if (part)
            part->SetVisible(visible);
    }
}

void PartChain::SetMoveSpeed(float speed)
{
    for (const auto& part : m_Parts)
    {
        if (!part)
            continue;
        const System::Ref<ActorModel> model = part->GetModel();
        if (!IsDead(model.Get()))
            model->moveSpeed = speed;
    }
}

void PartChain::Clear()
{
    for (const auto& part : m_Parts)
    {
        if (part)
            part->Dispose();
    }
    m_Parts.clear();
}

int PartChain::CompareOrder(ActorPart& a, ActorPart& b)
{
    const int32_t first = a.GetOrder();
    const int32_t second = b.GetOrder();
    if (second < first)
        return 1;
    if (first < second)
        return -1;
    return 0;
}

void PartChain::Relink()
{
    for (size_t i = m_Parts.size(); i-- > 0;)
    {
        if (!m_Parts[i])
            m_Parts.erase(m_Parts.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::stable_sort(m_Parts.begin(), m_Parts.end(),
                     [](const std::shared_ptr<ActorPart>& a, const std::shared_ptr<ActorPart>& b) { return CompareOrder(*a, *b) < 0; });
    for (size_t i = 0; i < m_Parts.size(); ++i)
        m_Parts[i]->AttachTo(i == 0 ? m_Owner : m_Parts[i - 1]->GetModel());
}
} // namespace Game
