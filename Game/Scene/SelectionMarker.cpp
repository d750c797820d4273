#include "Game/Scene/SelectionMarker.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/MainScreen/SceneObjectEvent.h"
#include "Game/Scene/EffectManager.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
GAME_DEFINE_SEAM(SelectionMarker)

namespace
{
constexpr int32_t kEffectKind = 2;
constexpr int32_t kEffectLayer = 9;
constexpr int32_t kEffectValue = 1;
constexpr int32_t kEnable = 4;
constexpr int32_t kDisable = 5;
} // namespace

void SelectionMarker::Init()
{
    enabled = false;
    EventHub::Instance()->AddUnitRecordListener(this);
    EventHub::Instance()->AddStateCodeListener(this);
}

void SelectionMarker::OnRelease()
{
    RemoveHubListener<StateCode>(&EventHub::RemoveStateCodeListener, this);
    RemoveHubListener<Ref<UnitRecord>>(&EventHub::RemoveUnitRecordListener, this);
    if (!IsDead(m_Object.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(m_Object.Get()));
}

Ref<GameObject> SelectionMarker::GetObject()
{
    if (IsDead(m_Object.Get()))
    {
        m_Object = System::New<GameObject>(System::String::New(kName));
        ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(m_Object.Get()));
    }
    return m_Object;
}

void SelectionMarker::EnsureCreated()
{
    if (IsDead(marker.Get()))
        Create();
}

void SelectionMarker::Create()
{
    marker = System::New<GameObject>(System::String::New(kMarkerName));
    Ref<ZorvoEngine::Transform> t = marker->get_transform();
    t->SetParent(GetObject()->get_transform(), false);
    restRotation = t->get_localRotation();
    marker->SetActive(false);
    EffectManager::Instance()->PlayEffectEx(kEffectKind, kEffectId, kEffectLayer, kEffectValue != 0, t);
}

void SelectionMarker::OnEvent(const Ref<UnitRecord>& record)
{
    const Ref<SceneObjectEvent> event = System::As<SceneObjectEvent>(record);
    OnPick(event ? event->obj : nullptr);
}

void SelectionMarker::OnPick(const Ref<GameObject>& target)
{
    if (!enabled)
        return;
    if (!target)
    {
        Hide();
        return;
    }
    if (IsDead(target.Get()) || !target->get_activeSelf() || !target->get_activeInHierarchy() || IsDead(marker.Get()))
        return;
    marker->SetActive(true);
    Ref<ZorvoEngine::Transform> t = marker->get_transform();
    t->SetParent(target->get_transform(), false);
    t->set_localPosition({0, 0, 0});
    t->set_localRotation(restRotation);
    t->set_localScale({1, 1, 1});
}

void SelectionMarker::OnEvent(const StateCode& code)
{
    const int32_t value = static_cast<int32_t>(code);
    if (value == kDisable)
    {
        enabled = false;
        Hide();
    }
    else if (value == kEnable)
    {
        enabled = true;
    }
}

void SelectionMarker::Hide()
{
    if (!IsDead(marker.Get()))
        marker->SetActive(false);
}
} // namespace Game
