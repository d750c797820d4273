// What the battle flow does for the presentation: poses and walk-ins of a side, the opening notice,
// the battlefield markers, camera shake and reset, the stand point of an action, and the queued
// entrances and exits of units.

#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleSupport.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Text/GameText.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Array.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
namespace
{
using ZorvoEngine::Vector3;

constexpr int32_t kOpeningNoticeTextId = 21741;

BattleScene* FieldScene()
{
    return BattleScene::Instance().Get();
}

// A view that a pose or walk-in applies to: a live model, not leaving, with maximum hit points.
BattleUnitView* EligibleView(uint8_t side, uint8_t slot)
{
    System::Ref<BattleUnit> unit = FieldScene()->GetUnitAt(side, slot);
    if (!unit || !unit->view)
        return nullptr;
    BattleUnitView* view = unit->view.Get();
    if (!view->HasLiveModel() || view->leaving || view->maxHp == 0)
        return nullptr;
    return view;
}

void QueueViewMove(std::vector<std::pair<System::Ref<BattleUnitView>, uint8_t>>& moves, const System::Ref<BattleUnitView>& view,
               uint8_t kind)
{
    for (auto& m : moves)
        if (m.first.Get() == view.Get())
        {
            m.second = kind;
            return;
        }
    moves.emplace_back(view, kind);
}
} // namespace

void BattleFlow::PlayPoseForSide(uint8_t side, int32_t kind)
{
    if (side > 1)
        return;
    for (uint8_t slot = 0; slot < 9; ++slot)
    {
        BattleUnitView* view = EligibleView(side, slot);
        if (!view)
            continue;
        switch (kind)
        {
        case 0:
        case 1:
            view->SetModelPose(0);
            view->ResetPose();
            break;
        case 4:
            view->PlayModelState(4);
            break;
        case 6:
        {
            const BattleModelAnimator& animator = BattleUnitView::ModelAnimator();
            if (animator.playArrival)
                animator.playArrival(*view->GetModel(), nullptr);
            break;
        }
        default:
            break;
        }
    }
}

void BattleFlow::ResetPosesForSide(uint8_t side)
{
    if (side > 1)
        return;
    for (uint8_t slot = 0; slot < 9; ++slot)
    {
        System::Ref<BattleUnit> unit = FieldScene()->GetUnitAt(side, slot);
        if (unit && unit->IsPresent())
            unit->view->ResetPose();
    }
}

System::Ref<System::IEnumerator> BattleFlow::CreateWalkInRoutine(uint8_t side, int32_t moveKind)
{
    if (side > 1)
        co_return;
    // Everyone starts together ...
    for (uint8_t slot = 0; slot < 9; ++slot)
        if (BattleUnitView* view = EligibleView(side, slot))
        {
            const Vector3 place = FieldScene()->GetUnitPosition(side, slot);
            view->MoveTo(moveKind, place.x, place.y, place.z);
        }
    // ... then the routine waits for each in place order.
    for (uint8_t slot = 0; slot < 9; ++slot)
    {
        BattleUnitView* view = EligibleView(side, slot);
        if (!view)
            continue;
        System::Ref<BattleUnitView> held(view);
        const System::Ref<System::Func<bool>> arrived = System::Func<bool>::New([held] { return !held->moving; });
        co_yield MiscUtil::WaitForCondition(arrived);
    }
}

void BattleFlow::ShowOpeningNotice()
{
    BattleScene* scene = FieldScene();
    System::Ref<System::String> opponent = scene->GetOpponentName();
    if (opponent && opponent->get_Length() > 0)
    {
        const Mod7Ctrl* party = Mod7Ctrl::Instance();
        if (party->IsActive() && party->IsState1() && !party->IsPlayerFirstMember())
        {
            opening = false;
            return;
        }
        System::Ref<System::String> player = PlayerData::Instance()->GetPlayerName();
        auto names = System::Array<System::Ref<System::String>>::New(2);
        (*names)[0] = scene->firstMoveSide ? player : opponent;
        (*names)[1] = scene->firstMoveSide ? opponent : player;
        GameUtil::ShowMessage(GameText::GetText(kOpeningNoticeTextId, names), kMessageNotice);
    }
    opening = false;
}

void BattleFlow::ShakeCamera(int32_t kind, bool flag, float seconds)
{
    (void)flag; // the camera controller does not take the flag yet
    float strength = 0, defaultSeconds = 0, second = 0;
    if (!ShakePreset(kind, strength, defaultSeconds, second) || !HomeSceneManager::HasInstance())
        return;
    HomeSceneManager::Instance()->GetCameraController()->Shake(strength, seconds == 0 ? defaultSeconds : seconds, second);
}

void BattleFlow::ResetCamera()
{
    if (!HomeSceneManager::HasInstance())
        return;
    HomeSceneManager::Instance()->GetCameraController()->MoveTo(FieldScene()->cameraBase, speed * 0.2f);
}

Vector3 BattleFlow::GetActionPosition(int32_t kind, int32_t side, const System::Ref<BattleUnitView>& actor,
                                      const System::Ref<BattleUnitView>& target, float factor) const
{
    BattleScene* scene = FieldScene();
    Vector3 p{0, 0, 0};
    if (kind == 0)
        p = scene->GetUnitPosition(actor->side, actor->slot);
    else if (kind == 1)
        p = scene->GetCentrePosition();
    else
    {
        p = scene->GetUnitPosition(target->side, target->slot);
        float z = factor * (actor->reach + target->radius);
        if (target->side == 1)
            z = -z;
        p.z += z;
    }
    if (combo && (side == 0 || side == 1))
        p.x += side == 1 ? 1.0f : -1.0f;
    return p;
}

void BattleFlow::QueueEntryMove(const System::Ref<BattleUnitView>& view, uint8_t kind)
{
    QueueViewMove(entryMoves, view, kind);
}

void BattleFlow::QueueExitMove(const System::Ref<BattleUnitView>& view, uint8_t kind)
{
    QueueViewMove(exitMoves, view, kind);
}

void BattleFlow::FlushEntryMoves()
{
    std::vector<std::pair<System::Ref<BattleUnitView>, uint8_t>> moves = std::move(entryMoves);
    entryMoves.clear();
    for (auto& m : moves)
        m.first->PlayEntrance(m.second);
}

void BattleFlow::FlushExitMoves()
{
    std::vector<std::pair<System::Ref<BattleUnitView>, uint8_t>> moves = std::move(exitMoves);
    exitMoves.clear();
    for (auto& m : moves)
        m.first->PlayExit(m.second);
}

// ---- The battlefield ----

namespace
{
void ShowFieldMarker(BattleScene& scene, System::Ref<ZorvoEngine::GameObject>& marker, uint16_t effectId, float z)
{
    if (!IsDead(marker.Get()))
    {
        marker->SetActive(true);
        return;
    }
    marker = EffectManager::PlayEffectEx(2, effectId, 0, 1, scene.CachedTransform(), 0);
    if (marker)
        marker->get_transform()->set_localPosition(Vector3{0, 0, z});
}
} // namespace

void BattleScene::ShowMarkers()
{
    ShowFieldMarker(*this, markerA, 4036, 5.0f);
    ShowFieldMarker(*this, markerB, 4037, -5.0f);
}

void BattleScene::HideMarkers()
{
    if (!IsDead(markerB.Get()))
        markerB->SetActive(false);
    if (!IsDead(markerA.Get()))
        markerA->SetActive(false);
}

Vector3 BattleScene::GetCentrePosition() const
{
    if (sceneSlots && !IsDead(sceneSlots->stage.Get()))
        return sceneSlots->stage->get_transform()->get_position();
    return cameraBase;
}
} // namespace Game
