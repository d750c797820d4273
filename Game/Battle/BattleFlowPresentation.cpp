// What the battle flow does for the presentation: poses and walk-ins of a side, the opening notice,
// the battlefield markers, camera shake and reset, the stand point of an action, and the queued
// entrances and exits of units.

#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleSupport.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ConfigRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Text/GameText.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Array.h"
#include "ScriptingAPI/Bindings/RandomBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>
#include <random>
#include <vector>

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

namespace
{
// Every eligible unit of the side starts walking to its place; the walkers are added to the list.
void StartWalkers(uint8_t side, int32_t moveKind, std::vector<System::Ref<BattleUnitView>>& walkers)
{
    for (uint8_t slot = 0; slot < 9; ++slot)
        if (BattleUnitView* view = EligibleView(side, slot))
        {
            const Vector3 place = FieldScene()->GetUnitPosition(side, slot);
            view->MoveTo(moveKind, place.x, place.y, place.z);
            walkers.emplace_back(view);
        }
}
} // namespace

System::Ref<System::IEnumerator> BattleFlow::CreateWalkInRoutine(uint8_t side, int32_t moveKind)
{
    if (side > 1)
        co_return;
    // Everyone starts together ...
    std::vector<System::Ref<BattleUnitView>> walkers;
    StartWalkers(side, moveKind, walkers);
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

System::Ref<System::IEnumerator> BattleFlow::CreateOpeningWalkInRoutine(int32_t moveKind)
{
    std::vector<System::Ref<BattleUnitView>> walkers;
    StartWalkers(0, moveKind, walkers);
    StartWalkers(1, moveKind, walkers);
    if (walkers.empty())
        co_return;
    // A walker whose model went away meanwhile has arrived as far as the opening is concerned.
    const System::Ref<System::Func<bool>> arrived = System::Func<bool>::New([walkers] {
        return std::none_of(walkers.begin(), walkers.end(),
                            [](const System::Ref<BattleUnitView>& v) { return v->moving && v->HasLiveModel(); });
    });
    co_yield MiscUtil::WaitForCondition(arrived);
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
    const System::Ref<CameraController> camera = HomeSceneManager::Instance()->GetCameraController();
    camera->EndCloseUp();
    camera->MoveTo(FieldScene()->cameraBase, speed * 0.2f);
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
void ShowFieldMarker(BattleScene& scene, System::Ref<EffectData>& marker, uint16_t effectId, float z)
{
    if (marker && marker->IsLive())
    {
        marker->Play();
        return;
    }
    marker = EffectManager::Instance()->PlayEffectOn(2, effectId, true, scene.CachedTransform(), false, Vector3{0, 0, z},
                                                     Vector3{0, 0, 0}, Vector3{0, 0, 0});
}
} // namespace

void BattleScene::ShowMarkers()
{
    ShowFieldMarker(*this, markerA, 4036, 5.0f);
    ShowFieldMarker(*this, markerB, 4037, -5.0f);
}

void BattleScene::HideMarkers()
{
    if (markerB && markerB->IsLive())
        markerB->Stop();
    if (markerA && markerA->IsLive())
        markerA->Stop();
}

Vector3 BattleScene::GetCentrePosition() const
{
    if (sceneSlots && !IsDead(sceneSlots->stage.Get()))
        return sceneSlots->stage->get_transform()->get_position();
    return cameraBase;
}
void BattleFlow::AttachToScene()
{
    const System::Ref<BattleScene> scene = BattleScene::Instance();
    if (IsDead(scene.Get()))
        return;
    CachedTransform()->SetParent(scene->CachedTransform(), true);
}

// ---- Hit display ----

namespace
{
// Element i of the row's integer array (parts[i]: value1 | value2 << 16); 0 beyond it.
int32_t RowArrayAt(const BattleActionRow& row, int32_t i)
{
    if (!row.parts || i < 0 || i >= row.parts->GetLength())
        return 0;
    const ActionPart& part = (*row.parts)[i];
    return static_cast<int32_t>(part.value1) | (static_cast<int32_t>(part.value2) << 16);
}

bool RowFlag(const BattleActionRow& row, int32_t k) { return ((ActionRow::Flags(row) >> (k - 1)) & 1) != 0; }
} // namespace

ZorvoEngine::Vector3 BattleFlow::AreaEffectPosition(const TargetResult& first, uint8_t pattern) const
{
    BattleScene* scene = FieldScene();
    const uint8_t slot = first.slot > 8 ? 0 : first.slot;
    const uint8_t side = first.side > 1 ? 0 : first.side;
    switch (pattern)
    {
    case 3: return scene->GetUnitPosition(side, static_cast<uint8_t>((slot / 3) * 3 + 1));
    case 5: return scene->GetUnitPosition(side, static_cast<uint8_t>(3 + slot % 3));
    case 8: return scene->GetUnitPosition(side, 4);
    default:
    {
        const System::Ref<BattleUnit> unit = scene->GetUnitAt(side, slot);
        const System::Ref<ZorvoEngine::GameObject> model = unit && unit->view ? unit->view->GetModel() : nullptr;
        return IsDead(model.Get()) ? scene->GetUnitPosition(side, slot) : model->get_transform()->get_position();
    }
    }
}

int32_t BattleFlow::ShowHits(const std::vector<TargetResult>& hits, const BattleActionRow& row, int32_t effectIndex,
                             int32_t targetCount, bool showArea)
{
    const int32_t layer = effectLayer ? 11 : 0;
    int32_t variation = 0;
    if (RowFlag(row, 5))
    {
        // A fresh seed each time: the variation is for show only and never reaches the calculation.
        ZorvoEngine::Random::set_seed(static_cast<int32_t>(std::random_device{}()));
        variation = ZorvoEngine::Random::Range(1, 4);
    }
    const bool reactAnim = !RowFlag(row, 4);
    const int32_t effect = RowArrayAt(row, effectIndex);
    BattleScene* scene = FieldScene();
    for (const TargetResult& hit : hits)
    {
        const System::Ref<BattleUnit> unit = scene->GetUnitAt(hit.side, hit.slot);
        if (unit && unit->view)
            unit->view->TakeHit(reactAnim, variation, effect, hit, targetCount, row.value22);
    }
    const int32_t area = RowArrayAt(row, 3);
    if (!showArea || area == 0 || hits.empty())
        return variation;
    const TargetResult& first = hits.front();
    const System::Ref<BattleUnit> target = scene->GetUnitAt(first.side, first.slot);
    const System::Ref<ZorvoEngine::GameObject> model = target && target->view ? target->view->GetModel() : nullptr;
    const System::Ref<ZorvoEngine::GameObject> root = scene->sceneSlots ? scene->sceneSlots->root : nullptr;
    const System::Ref<ZorvoEngine::Transform> parent =
        !IsDead(root.Get()) ? root->get_transform() : (!IsDead(model.Get()) ? model->get_transform() : nullptr);
    // Placed in the world at the area's point, turned as the first target's model, at the flow's rate.
    const Vector3 angles = !IsDead(model.Get()) ? model->get_transform()->get_eulerAngles() : Vector3{0, 0, 0};
    EffectManager::Instance()->SpawnEffect(2, static_cast<uint16_t>(area & 0xFFFF), layer, false, parent, false, true,
                                           AreaEffectPosition(first, ActionRow::AreaKind(row)), angles, Vector3{0, 0, 0},
                                           1.0f / GetSpeed(), 0, nullptr);
    return variation;
}
float BattleFlow::SumAnimationTime(const System::Ref<ActorModel>& model, const System::Ref<System::List<uint8_t>>& ids)
{
    if (IsDead(model.Get()) || IsDead(model->get_gameObject().Get()) || !ids.Get())
        return 0;
    const ModelTimingRow* row = ConfigTables::FindModelTimingRow(model->TimingRowId());
    if (!row || !row->timings.Get())
        return 0;
    // A timing's first value is its length in milliseconds.
    const auto seconds = [row](uint8_t key, float& out) {
        ModelTiming timing{};
        if (!row->timings->TryGetValue(key, timing))
            return false;
        out = static_cast<float>(timing.Value0) / 1000.0f;
        return true;
    };
    float total = 0;
    const int32_t n = ids->Count();
    for (int32_t i = 0; i < n; ++i)
    {
        const uint8_t id = ids->get_Item(i);
        float t = 0;
        if (i + 1 < n && id != ids->get_Item(i + 1) &&
            seconds(static_cast<uint8_t>(id * 10 + ids->get_Item(i + 1)), t))
            total += t;
        else if (seconds(id, t))
            total += t;
    }
    return total;
}
} // namespace Game
