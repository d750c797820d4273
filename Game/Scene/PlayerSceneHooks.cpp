#include "Game/Scene/PlayerSceneHooks.h"

#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneObjectManager.h"
#include "Game/Scene/SceneTriggerManager.h"
#include "Game/Scene/SceneTriggerObject.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"

#include <string>
#include <utility>

namespace Game
{
using namespace System;

namespace
{
// Target types and their registries.
constexpr uint8_t kUnitTarget = 1;
constexpr uint8_t kObjectTarget = 2;
constexpr uint8_t kTriggerTarget = 4;
constexpr uint8_t kActorTarget = 5;
constexpr float kActorInteractRange = 6.0f;
// The travel entry, its offer's texts and its icon.
constexpr uint8_t kTravelEntry = 136;
constexpr int32_t kTravelTitle = 20674;
constexpr int32_t kTravelBodyWithWalk = 21700;
constexpr int32_t kTravelBody = 21702;
constexpr int32_t kTravelEntryName = 21699;
constexpr int32_t kWalkLabel = 21697;
constexpr uint16_t kTravelIconItem = 0;

SceneActor* LivePlayerActor()
{
    SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor();
    return actor && actor->HasModel() ? actor : nullptr;
}

bool IsUnitReady(uint16_t unitId)
{
    const SceneUnit* unit = SceneUnitManager::Instance()->GetUnit(unitId);
    return unit && unit->HasModel();
}

// 1: found, 0: the type has no registry, -1: missing or not ready.
int32_t FindTarget(uint8_t type, uint16_t targetId, uint32_t actorId, float& x, float& z)
{
    ZorvoEngine::Vector3 at{};
    switch (type)
    {
    case kUnitTarget:
    {
        SceneUnit* unit = SceneUnitManager::Instance()->GetUnit(targetId);
        if (!unit || !unit->HasModel())
            return -1;
        at = unit->GetPosition();
        break;
    }
    case kObjectTarget:
    {
        const Ref<ZorvoEngine::GameObject> object = SceneObjectManager::Instance()->GetById(targetId);
        if (IsDead(object.Get()))
            return -1;
        at = object->get_transform()->get_position();
        break;
    }
    case kTriggerTarget:
    {
        SceneTriggerObject* trigger = SceneTriggerManager::Instance()->GetById(targetId);
        if (!trigger || IsDead(trigger))
            return -1;
        at = trigger->get_transform()->get_position();
        break;
    }
    case kActorTarget:
    {
        SceneActor* actor = SceneActorManager::Instance()->GetActor(actorId);
        if (!actor || !actor->HasModel())
            return -1;
        at = actor->GetPosition();
        break;
    }
    default: return 0;
    }
    x = at.x;
    z = at.z;
    return 1;
}

// Units and other players' characters act on arrival; the objects' and triggers' own
// interactions are started by their colliders.
void InteractTarget(uint8_t type, uint16_t targetId, uint32_t actorId)
{
    if (type == kUnitTarget)
        SceneUnitManager::Instance()->InteractUnit(targetId);
    else if (type == kActorTarget)
        SceneActorManager::Instance()->InteractWithActor(actorId, kActorInteractRange);
}

void MoveTo(uint16_t sceneId, float x, float z, float range, std::function<void(bool)> arrived)
{
    SceneActor* actor = LivePlayerActor();
    if (!actor)
    {
        if (arrived)
            arrived(false);
        return;
    }
    actor->WalkTo(sceneId, std::move(arrived), ZorvoEngine::Vector3{x, 0, z}, range);
}

void SendTeleportRequest(uint16_t destId)
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt16(destId);
    NetManager::SendRequest(2, 27, true);
}

// The travel entry's offer: asked first; a yes shows the dialog (walk, or pay with the entry), a no
// fails the travel.
void OfferTravel(uint16_t destId, int32_t, std::function<void()> walkAction, std::function<void()> onStart,
                 std::function<void()> onFail)
{
    PlayerHooks& h = PlayerData::Hooks();
    if (!h.QueryCounter)
    {
        if (onFail)
            onFail();
        return;
    }
    h.QueryCounter(
        kTravelEntry,
        [destId, walkAction = std::move(walkAction), onStart = std::move(onStart), onFail = std::move(onFail)](bool yes) {
            if (!yes)
            {
                if (onFail)
                    onFail();
                return;
            }
            PlayerHooks& hooks = PlayerData::Hooks();
            const int32_t count = hooks.CounterCount ? hooks.CounterCount(kTravelEntry) : 0;
            const bool walks = static_cast<bool>(walkAction);
            GameUtil::ShowIconDialog(GameText::GetText(kTravelTitle), GameText::GetText(walks ? kTravelBodyWithWalk : kTravelBody),
                                   GameText::GetText(kTravelEntryName), kTravelIconItem, String::New(std::to_string(count)),
                                   walks ? GameText::GetText(kWalkLabel) : String::Empty(), walkAction,
                                   GameText::GetText(kTravelTitle), [destId, onStart] {
                                       if (onStart)
                                           onStart();
                                       PlayerHooks& use = PlayerData::Hooks();
                                       if (use.UseCounterSimple)
                                           use.UseCounterSimple(kTravelEntry, destId);
                                   });
        },
        1, destId);
}
} // namespace

void PlayerSceneHooks::Install()
{
    SceneHooks& s = PlayerData::Scene();
    s.PlayerActorHasModel = [] { return LivePlayerActor() != nullptr; };
    s.CurrentSceneId = [] { return HomeSceneManager::Instance()->GetSceneId(); };
    s.FindTarget = &FindTarget;
    s.InteractTarget = &InteractTarget;
    s.MoveTo = &MoveTo;
    s.IsHomeSceneReady = [] { return HomeSceneManager::Instance()->IsSceneReady(); };
    s.IsModelShown = [] {
        SceneActor* actor = LivePlayerActor();
        return actor && actor->IsModelActive();
    };
    s.SetModelShown = [](bool shown) {
        if (SceneActor* actor = LivePlayerActor())
            actor->SetVisible(shown);
    };
    s.IsUnitReady = &IsUnitReady;
    s.SendTeleportRequest = &SendTeleportRequest;
    s.OfferTravel = &OfferTravel;
    // A character's walk resolves its target against the player's current map.
    ActorModel::CurrentMapSource() = [] { return PlayerData::Instance()->GetCurrentMapId(); };
}
} // namespace Game
