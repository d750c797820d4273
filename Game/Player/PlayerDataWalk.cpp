// Walk orders of the player's character and the destinations that start them.
#include "Game/Player/PlayerData.h"
#include "Game/Player/PendingActions.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/GameUi.h"

#include <climits>
#include <utility>

namespace Game
{
using namespace System;

namespace
{
// The callback of the order in progress (not a field: the record holds values only).
std::function<void()>& WalkCallbackSlot()
{
    static std::function<void()>* slot = new std::function<void()>();
    return *slot;
}

void RunIfGiven(const std::function<void()>& f)
{
    if (f)
        f();
}
} // namespace

SceneHooks& PlayerData::Scene()
{
    static SceneHooks* hooks = new SceneHooks();
    return *hooks;
}

void PlayerData::ClearWalkTarget()
{
    InitRecord(Walk);
    Walk.Marker = 255;
    Destination = ZorvoEngine::Vector3{0, 0, 0};
    WalkCallbackSlot() = nullptr;
    ClearPendingTarget();
}

bool PlayerData::WalkTo(uint16_t sceneId, uint8_t targetType, uint16_t targetId, std::function<void()> callback,
                        bool remember, uint32_t actorId, float x, float z, float range)
{
    SceneHooks& s = Scene();
    if (!s.PlayerActorHasModel || !s.PlayerActorHasModel())
        return false;
    ClearWalkTarget();
    const uint16_t current = s.CurrentSceneId ? s.CurrentSceneId() : 0;
    if (sceneId == current && (targetId != 0 || actorId != 0))
    {
        float tx = 0;
        float tz = 0;
        const int32_t found = s.FindTarget ? s.FindTarget(targetType, targetId, actorId, tx, tz) : 0;
        if (found < 0)
            return false;
        // A type without a registry keeps the cleared destination.
        Destination = found > 0 ? ZorvoEngine::Vector3{tx, 0, tz} : ZorvoEngine::Vector3{0, 0, 0};
    }
    else
        Destination = ZorvoEngine::Vector3{x, 0, z};
    Walk.SceneId = sceneId;
    Walk.X = Destination.x;
    Walk.Z = Destination.z;
    Walk.TargetType = targetType;
    Walk.TargetId = targetId;
    Walk.ActorId = actorId;
    WalkCallbackSlot() = std::move(callback);
    EventHub::Instance()->DispatchMoveCode(3);
    if (s.MoveTo)
        s.MoveTo(sceneId, Destination.x, Destination.z, range, [](bool arrived) { Instance()->OnWalkArrived(arrived); });
    if (remember)
    {
        PendingTarget = Walk;
        PendingState = 3;
    }
    return true;
}

bool PlayerData::WalkToTarget(const WalkTarget& target, std::function<void()> callback, bool remember)
{
    if (target.SceneId == 0 || !Scene().PlayerActorHasModel || !Scene().PlayerActorHasModel())
        return false;
    return WalkTo(target.SceneId, target.TargetType, target.TargetId, std::move(callback), remember, 0, target.X, target.Z,
                  kWalkRange);
}

void PlayerData::OnWalkArrived(bool arrived)
{
    const WalkTarget order = Walk;
    const bool counts = order.TargetId != 0 ? arrived : (order.ActorId != 0 && arrived);
    if (CurrentMapId == order.SceneId && counts && Scene().InteractTarget)
        Scene().InteractTarget(order.TargetType, order.TargetId, order.ActorId);
    const std::function<void()> callback = WalkCallbackSlot();
    RunIfGiven(callback);
    ClearWalkTarget();
}

bool PlayerData::ContinueWalk()
{
    const bool noDestination = Destination.x == 0 && Destination.y == 0 && Destination.z == 0;
    if (Walk.TargetId == 0 && noDestination)
        return false;
    if (Walk.SceneId == CurrentMapId && Walk.TargetId != 0 && noDestination &&
        !(Scene().IsUnitReady && Scene().IsUnitReady(Walk.TargetId)))
        return false;
    return WalkToTarget(Walk, nullptr, true);
}

void PlayerData::ResumePendingWalk()
{
    if (PendingTarget.SceneId == 0)
        return;
    if (IsPendingWalkAllowed())
    {
        const WalkTarget pending = PendingTarget;
        WalkTo(pending.SceneId, pending.TargetType, pending.TargetId, nullptr, true, 0, pending.X, pending.Z, kWalkRange);
    }
    ClearPendingTarget();
}

void PlayerData::OnSceneReady()
{
    SceneHooks& s = Scene();
    if (!(s.IsHomeSceneReady && s.IsHomeSceneReady()) || !(s.PlayerActorHasModel && s.PlayerActorHasModel()) ||
        SceneReadyHandled)
        return;
    const uint16_t scene = s.CurrentSceneId ? s.CurrentSceneId() : 0;
    if (s.HomeIntroShouldStart && s.HomeIntroShouldStart(scene))
    {
        if (s.HomeIntroStart)
            s.HomeIntroStart();
        SceneReadyHandled = true;
        return;
    }
    UIManager::Open(61);
    if (ContinueWalk())
    {
        SceneReadyHandled = true;
        return;
    }
    if (s.IsModelShown && s.IsModelShown() && s.SetModelShown)
    {
        s.SetModelShown(false);
        s.SetModelShown(true);
    }
    SceneReadyHandled = true;
}

void PlayerData::OnHomeEvent(int32_t code)
{
    if (code == 4)
        OnSceneReady();
    else if (code == 7)
        ResumePendingWalk();
    else if (code == 8 && PendingState == 3)
        ClearPendingTarget();
}

void PlayerData::OnSceneEvent(int32_t code)
{
    if (code == 4)
        OnSceneReady();
}

void PlayerData::OnWalkEvent(int32_t kind, const std::vector<int32_t>& values)
{
    if (kind != 1 || values.size() < 3)
        return;
    WalkTo(static_cast<uint16_t>(values[0]), 1, 0, nullptr, true, 0, static_cast<float>(values[1] / 1000),
           static_cast<float>(values[2] / 1000), kWalkRange);
}

void PlayerData::SendTeleportRequest(uint16_t destId)
{
    if (Scene().SendTeleportRequest)
        Scene().SendTeleportRequest(destId);
}

void PlayerData::GoToDestination(uint16_t destId, std::function<void()> onStart, std::function<void()> onFail)
{
    SceneHooks& s = Scene();
    if (!s.PlayerActorHasModel || !s.PlayerActorHasModel())
    {
        RunIfGiven(onFail);
        return;
    }
    const DestinationEntry row = Tables().Destination ? Tables().Destination(destId) : DestinationEntry{};
    if (row.scene1 == 0)
    {
        RunIfGiven(onFail);
        return;
    }
    const uint16_t current = s.CurrentSceneId ? s.CurrentSceneId() : 0;
    const auto walkTo = [this, row](int32_t place) {
        if (place == 1)
            WalkTo(row.scene1, row.targetType, row.targetId, nullptr, true, 0, row.x1, row.z1, kWalkRange);
        else
            WalkTo(row.scene2, row.targetType, row.targetId, nullptr, true, 0, row.x2, row.z2, kWalkRange);
    };
    switch (row.kind)
    {
    case 0:
        RunIfGiven(onStart);
        walkTo(1);
        break;
    case 1:
        try
        {
            RunIfGiven(onStart);
        }
        catch (...)
        {
            // The start callback's failure does not stop the request.
        }
        SendTeleportRequest(destId);
        break;
    case 2:
        RunIfGiven(onStart);
        if (row.scene1 == current)
            walkTo(1);
        else
            SendTeleportRequest(destId);
        break;
    case 3:
        RunIfGiven(onStart);
        SendTeleportRequest(destId);
        break;
    case 4:
        RunIfGiven(onStart);
        if (GetSide() == 1 && row.scene1 == current)
            walkTo(1);
        else if (GetSide() == 2 && row.scene2 == current)
            walkTo(2);
        else
            SendTeleportRequest(destId);
        break;
    case 5:
    case 6:
    case 7:
    {
        std::function<void()> walkAction;
        if (row.kind == 6)
            walkAction = [onStart, walkTo] {
                RunIfGiven(onStart);
                walkTo(1);
            };
        else if (row.kind == 7)
            walkAction = [this, onStart, row] {
                RunIfGiven(onStart);
                const uint16_t back = Tables().MapReturnScene ? Tables().MapReturnScene(CurrentMapId) : 0;
                if (back != 0)
                    WalkTo(back, row.targetType, row.targetId, nullptr, true, 0, 0, 0, kWalkRange);
            };
        if (s.OfferTravel)
            s.OfferTravel(destId, row.kind, walkAction, onStart, onFail);
        break;
    }
    default: break;
    }
}
} // namespace Game

namespace Game
{
namespace
{
constexpr uint8_t kTravelEntry = 136;
constexpr uint8_t kOrderTravelEntry = 139;

void QueryTravelEntry(uint8_t entryId, int32_t value, std::function<void(bool)> answer)
{
    PlayerHooks& h = PlayerData::Hooks();
    if (h.QueryCounter)
        h.QueryCounter(entryId, std::move(answer), 1, value);
}

int32_t TravelEntryCount(uint8_t entryId)
{
    PlayerHooks& h = PlayerData::Hooks();
    return h.CounterCount ? h.CounterCount(entryId) : 0;
}

void UseTravelEntry(uint16_t destId)
{
    PlayerHooks& h = PlayerData::Hooks();
    if (h.UseCounterSimple)
        h.UseCounterSimple(kTravelEntry, destId);
}

bool IsGroupSceneNow(uint16_t sceneId)
{
    PlayerHooks& h = PlayerData::Hooks();
    return h.IsGroupScene && h.IsGroupScene(sceneId);
}

bool FitsIn32Bits(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }
} // namespace

void PlayerData::BuildDestinationAction(uint16_t destId, std::function<void(std::shared_ptr<PendingStep>)> callback)
{
    const DestinationEntry row = Tables().Destination ? Tables().Destination(destId) : DestinationEntry{};
    const uint16_t current = Scene().CurrentSceneId ? Scene().CurrentSceneId() : 0;
    auto step = std::make_shared<PendingStep>();
    step->DestId = destId;
    InitRecord(step->Place);
    step->Place.SceneId = row.scene1;
    step->Place.X = row.x1;
    step->Place.Z = row.z1;
    step->Place.TargetType = row.targetType;
    step->Place.TargetId = row.targetId;
    const auto walkToPlace = [this, row](int32_t place) {
        if (place == 1)
            WalkTo(row.scene1, row.targetType, row.targetId, nullptr, true, 0, row.x1, row.z1, kWalkRange);
        else
            WalkTo(row.scene2, row.targetType, row.targetId, nullptr, true, 0, row.x2, row.z2, kWalkRange);
    };
    const auto request = [this, destId] { SendTeleportRequest(destId); };
    // The place chosen now (1 or 2), or 0 for the request.
    int32_t place = -1;
    switch (row.kind)
    {
    case 0: place = 1; break;
    case 1:
    case 3: place = 0; break;
    case 2: place = row.scene1 == current ? 1 : 0; break;
    case 4:
        place = GetSide() == 1 && row.scene1 == current ? 1 : GetSide() == 2 && row.scene2 == current ? 2 : 0;
        break;
    default: break;
    }
    if (place >= 0)
    {
        step->Action = [walkToPlace, request, place](int64_t, bool, std::function<void()> after) {
            if (place == 0)
                request();
            else
                walkToPlace(place);
            RunIfGiven(after);
        };
        if (callback)
            callback(step);
        return;
    }
    if (row.kind == 5)
        step->Action = [destId](int64_t, bool, std::function<void()> after) {
            UseTravelEntry(destId);
            RunIfGiven(after);
        };
    else if (row.kind == 6)
        step->Action = [this, row, destId, walkToPlace](int64_t value, bool walk, std::function<void()> after) {
            if (walk)
                walkToPlace(1);
            else if (!FitsIn32Bits(value) || (IsGroupSceneNow(row.scene1) && CurrentMapId != row.scene1))
                UseTravelEntry(destId);
            else
                WalkTo(row.scene1, row.targetType, row.targetId, nullptr, true, 0, 0, 0, kWalkRange);
            RunIfGiven(after);
        };
    else if (row.kind == 7)
    {
        // The return scene and whether it is a group scene are taken now.
        const uint16_t back = Tables().MapReturnScene ? Tables().MapReturnScene(CurrentMapId) : 0;
        if (back == 0)
        {
            if (callback)
                callback(nullptr);
            return;
        }
        const bool group = IsGroupSceneNow(back);
        step->Action = [this, row, destId, back, group](int64_t value, bool walk, std::function<void()> after) {
            if (!walk && (!FitsIn32Bits(value) || (group && CurrentMapId != back)))
                UseTravelEntry(destId);
            else
                WalkTo(back, row.targetType, row.targetId, nullptr, true, 0, 0, 0, kWalkRange);
            RunIfGiven(after);
        };
    }
    else
    {
        if (callback)
            callback(nullptr);
        return;
    }
    QueryTravelEntry(kTravelEntry, destId, [step, callback](bool yes) {
        if (!yes)
            return;
        step->Count = TravelEntryCount(kTravelEntry);
        if (callback)
            callback(step);
    });
}

void PlayerData::BuildTargetAction(const WrappedEntry& order, std::function<void(std::shared_ptr<PendingQuery>)> callback)
{
    QueryTravelEntry(kOrderTravelEntry, 0, [this, order, callback](bool yes) {
        if (!yes)
            return;
        auto query = std::make_shared<PendingQuery>();
        query->Order = order;
        query->Count = TravelEntryCount(kOrderTravelEntry);
        query->Action = [this, order](std::function<void()> after) {
            if (order.Flag)
                WalkToTarget(order.Target, nullptr, true);
            else
            {
                const WalkTarget& t = order.Target;
                const std::vector<uint8_t> payload = {static_cast<uint8_t>(t.SceneId & 0xFF),
                                                      static_cast<uint8_t>(t.SceneId >> 8), t.TargetType,
                                                      static_cast<uint8_t>(t.TargetId & 0xFF),
                                                      static_cast<uint8_t>(t.TargetId >> 8)};
                if (Hooks().UseCounter)
                    Hooks().UseCounter(kOrderTravelEntry, payload);
            }
            RunIfGiven(after);
        };
        if (callback)
            callback(query);
    });
}
} // namespace Game
