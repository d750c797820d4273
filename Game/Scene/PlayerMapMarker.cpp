#include "Game/Scene/PlayerMapMarker.h"

#include "Game/Foundation/GameClasses.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
GAME_DEFINE_CLASS(PlayerMapMarker) {}

System::Ref<System::String> PlayerMapMarker::GetCurrentMapName()
{
    return GameUtil::GetMapName(PlayerData::Instance()->GetCurrentMapId());
}

void PlayerMapMarker::Init()
{
    Singleton<PlayerMapMarker>::Init();
    viewMode = 1;
    EventHub* hub = EventHub::Instance();
    hub->AddStateCodeListener(this);
    hub->AddStartupRecordListener(this);
    // Without a player actor yet the marker keeps the origin until the actor is placed.
    SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor();
    if (actor != nullptr)
        position = ZorvoEngine::Vector2{actor->GetX(), actor->GetZ()};
}

void PlayerMapMarker::OnRelease()
{
    RemoveHubListener<StartupRecord>(&EventHub::RemoveStartupRecordListener, this);
    RemoveHubListener<StateCode>(&EventHub::RemoveStateCodeListener, this);
    Singleton<PlayerMapMarker>::OnRelease();
}

void PlayerMapMarker::OnStateEvent(int32_t value)
{
    if (value != kActorPlaced)
        return;
    SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor();
    if (actor == nullptr || !actor->HasModel())
        return;
    SetFromActor(actor->GetX(), actor->GetZ());
}

void PlayerMapMarker::OnActorPlaced(const StartupRecord& record) { SetFromActor(record.position.x, record.position.z); }

void PlayerMapMarker::SetFromActor(float x, float z)
{
    // Checked before anything is stored: a marker never holds a place without its heading.
    SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor();
    if (actor == nullptr)
        return;
    System::Ref<ZorvoEngine::Transform> model = actor->GetModelTransform();
    if (model.Get() == nullptr)
        return;
    position = ZorvoEngine::Vector2{x, z};
    heading = -model->get_rotation().get_eulerAngles().y;
}
} // namespace Game
