// The fourteen steps that replay one fight record on the views of its units: approaches, strikes,
// the hit units' reactions, the status popups and the ways back.

#include "Game/Battle/BattleSetup.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/ActionPlayer.h"
#include "Game/Characters/ActorAnimEvents.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/MainScreen/BattleWindow.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>
#include <any>

namespace Game
{
namespace
{
using ZorvoEngine::Vector3;

constexpr int32_t kComboCaptionText = 20982;
constexpr int32_t kGuardCaptionText = 20983;
constexpr int32_t kSpotlightLayer = 11;
constexpr int32_t kNoticeKind = 9;

BattleFlow* StepFlow()
{
    return BattleFlow::Instance().Get();
}

BattleScene* StepScene()
{
    return BattleScene::Instance().Get();
}

float StepSpeed()
{
    return StepFlow()->GetSpeed();
}

BattleUnitView* ViewAt(uint8_t side, uint8_t slot)
{
    if (side > 1 || slot > 8)
        return nullptr;
    const System::Ref<BattleUnit>& unit = StepScene()->GetUnitAt(side, slot);
    return unit ? unit->view.Get() : nullptr;
}

const TargetResult* FirstTarget(const FightPart& part)
{
    return part.targets && !part.targets->empty() ? &(*part.targets)[0] : nullptr;
}

bool TargetsItself(const FightPart& part)
{
    const TargetResult* t = FirstTarget(part);
    return t && t->side == part.side && t->slot == part.slot;
}

uint16_t AnimationCode(const FightPart& p) { return p.row->value18; } // row @34
uint8_t ApproachMode(const FightPart& p) { return p.row->value19; }  // row @36
uint8_t ApproachKind(const FightPart& p) { return p.row->value20; }  // row @37
uint8_t ShakeKind(const FightPart& p) { return p.row->value22; }     // row @48
uint8_t ReturnKind(const FightPart& p) { return p.row->value23; }    // row @49
bool IsSpecialKind(const FightPart& p)
{
    const uint8_t kind = ActionRow::Byte21(p.row);
    return kind == 3 || kind == 4;
}
// Flag bit k (1 = lowest) of the row's flags.
bool TestFlag(const BattleActionRow& row, int32_t k) { return (ActionRow::Flags(row) >> (k - 1)) & 1; }
// The row's first hit effect: effect row id in the low 16 bits, attach point in bits 16-23.
int32_t FirstHitEffect(const BattleActionRow& row)
{
    if (!row.parts || row.parts->GetLength() == 0)
        return 0;
    const ActionPart& part = (*row.parts)[0];
    return static_cast<int32_t>(part.value1) | (static_cast<int32_t>(part.value2) << 16);
}

BattleWindow* Window()
{
    return BattleWindow::Find();
}

// The part's choice text as a notice when its choice byte names this step (1 first, 2 return).
void Notice(const BattleUnitView& owner, const FightPart& part, uint8_t when)
{
    if (part.carryByte != when)
        return;
    int32_t id = 0;
    if (System::Ref<BattleUnit> unit = StepScene()->FindUnitByIndex(owner.index))
        id = unit->data.Value8;
    GameUtil::ShowMessageWithId(kNoticeKind, GameText::GetText(part.carryValue), id);
}

CameraController* CloseUps()
{
    return HomeSceneManager::Instance()->GetCameraController().Get();
}

// The owner and every unit the part hits go to the close-up layer, which the close-up camera sees.
void Spotlight(const BattleUnitView& owner, const FightPart& part)
{
    CloseUps()->SetCloseUpLayer(kSpotlightLayer);
    owner.SetModelChildrenLayer(kSpotlightLayer);
    if (part.targets)
        for (const TargetResult& t : *part.targets)
            if (BattleUnitView* v = ViewAt(t.side, t.slot))
                v->SetModelChildrenLayer(kSpotlightLayer);
}

// The sound of the owner's display row, the window's panels hidden and part 0's action name.
void StrikeExtras(const BattleUnitView& owner, const sFightInfo& info)
{
    EffectDisplayRow row{};
    if (ConfigTables::EffectDisplayRows().Get())
        row = ConfigTables::GetEffectDisplayRow(owner.displayId);
    if (row.soundId2 != 0)
        SoundMgr::Instance()->PlaySound(row.soundId2, 1, 1.0f);
    if (owner.HasLiveModel())
        CloseUps()->PlayCloseUp(owner.ModelTransform(), kSpotlightLayer, StepSpeed());
    if (BattleWindow* window = Window())
    {
        window->SelectCard(-1);
        window->ShowBattleTextById(static_cast<int32_t>(ActionRow::TextId(info.parts[0].row)));
    }
}

// Every unit the part hits shows its hit at once (a model without an action player).
void DirectHits(const FightPart& part)
{
    if (!part.targets)
        return;
    const bool reactAnim = !TestFlag(part.row, 4);
    const int32_t effect = FirstHitEffect(part.row);
    for (const TargetResult& t : *part.targets)
        if (BattleUnitView* v = ViewAt(t.side, t.slot))
            v->TakeHit(reactAnim, 0, effect, t, 1, ShakeKind(part));
}

// One hit of a strike played with animation: every unit the part hits shows its share of it.
void ShowPartHit(const std::any& held, int32_t hit, int32_t total)
{
    (void)hit;
    const FightPart* part = std::any_cast<FightPart>(&held);
    if (part == nullptr || !part->targets)
        return;
    const bool reactAnim = !TestFlag(part->row, 4);
    const int32_t effect = FirstHitEffect(part->row);
    for (const TargetResult& t : *part->targets)
        if (BattleUnitView* v = ViewAt(t.side, t.slot))
            v->TakeHit(reactAnim, 0, effect, t, total, ShakeKind(*part));
}

// With an action player and an animation code the owner's model plays the part's clips, which deal
// its hits; t is then their time at speed 1. False: nothing played (the caller hits directly).
bool StrikeWithAnimation(const BattleUnitView& owner, const FightPart& part, float& t)
{
    t = 0;
    const System::Ref<ActionPlayer> player = owner.GetActionPlayer();
    if (!player || AnimationCode(part) == 0)
        return false;
    InstallStrikeHooks();
    const System::Ref<System::List<uint8_t>> clips = BattleUnitView::SplitActionCode(AnimationCode(part));
    std::vector<uint8_t> list;
    for (int32_t i = 0; i < clips->Count(); ++i)
        list.push_back(clips->get_Item(i));
    player->Play(part, list);
    t = BattleFlow::SumAnimationTime(owner.GetModel()->GetComponent<ActorModel>(), clips);
    return true;
}

// Every unit the part hits, at once or through the owner's animation; the strike's time at speed 1.
float Strike(const BattleUnitView& owner, const FightPart& part)
{
    float t = 0;
    if (!StrikeWithAnimation(owner, part, t))
        DirectHits(part);
    return t;
}

void ClearPlayer(const BattleUnitView& view)
{
    if (System::Ref<ActionPlayer> player = view.GetActionPlayer())
        player->Clear();
}

// Whether any of the actor-side lists holds a popup to show (an empty routine is not started).
bool HasPopups(const BlockList<EffectList>& lists)
{
    if (lists)
        for (const EffectList& list : *lists)
            if (BattleUnitView::ShowsPopups(list))
                return true;
    return false;
}

void ShowTargetsOf(BattleUnitView& owner, const FightPart& part, bool refreshEnergy)
{
    if (HasPopups(part.actorResults))
        CoroutineMgr::Start(owner.ShowPopupLists(part.HeldActorResults()));
    if (!part.targets)
        return;
    for (const TargetResult& t : *part.targets)
        if (BattleUnitView* v = ViewAt(t.side, t.slot))
        {
            v->ShowEntryReaction(t);
            if (refreshEnergy)
                v->RefreshEnergyBar();
        }
}

void SyncNumbers(BattleUnitView& view)
{
    if (const System::Ref<BattleUnit>& unit = StepScene()->FindUnitByIndex(view.index))
        view.TakeNumbersOf(*unit);
}

// The end of a strike: its targets go back home and the numbers catch up. True when a defeat took
// over the flow; otherwise the player's action is cleared.
bool SettleStrike(BattleUnitView& view, const FightPart& part)
{
    if (part.targets)
        for (const TargetResult& t : *part.targets)
            if (BattleUnitView* v = ViewAt(t.side, t.slot))
                v->ReturnHome();
    SyncNumbers(view);
    if (view.CheckDeathAfterAction())
        return true;
    ClearPlayer(view);
    return false;
}

void TriggerAdvance(BattleUnitView& view)
{
    const BattleModelAnimator& animator = BattleUnitView::ModelAnimator();
    if (view.HasLiveModel() && animator.triggerAdvance)
        animator.triggerAdvance(*view.GetModel());
}

// Back to the place over speed x 0.5 s, standing there on arrival; false when already there.
bool WalkBack(BattleUnitView& view)
{
    const Vector3 place = view.GetPlacePosition();
    const Vector3 at = view.GetModelPosition();
    if (at.x == place.x && at.y == place.y && at.z == place.z)
        return false;
    TriggerAdvance(view);
    view.homePosition = place;
    System::Ref<BattleUnitView> self(&view);
    System::Ref<Tweening::Tweener> tween = TweenPositionTo(view.ModelTransform(), place, StepSpeed() * 0.5f);
    tween->SetEase(Tweening::Ease::InOutQuart);
    tween->OnComplete(Tweening::TweenCallback::New([self] { self->ResetPose(); }));
    return true;
}

// The approach of the actor (part 0) or the partner (part 1) to its stand point.
void Approach(BattleUnitView& view, const sFightInfo& info, bool actor, int32_t comboShift)
{
    const FightPart& part = info.parts[actor ? 0 : 1];
    const uint8_t kind = ApproachKind(part);
    if (kind >= 4 || !view.HasLiveModel())
        return;
    const TargetResult* first = FirstTarget(part);
    BattleUnitView* target = first ? ViewAt(first->side, first->slot) : nullptr;
    const uint8_t mode = ApproachMode(part);
    if (!target && mode != 0 && mode != 1)
        return;
    const Vector3 stand = StepFlow()->GetActionPosition(mode, comboShift, System::Ref<BattleUnitView>(&view),
                                                        System::Ref<BattleUnitView>(target), kind == 3 ? -1.0f : 1.0f);
    view.homePosition = stand;
    System::Ref<ZorvoEngine::GameObject> model = view.GetModel();
    Tweening::Ease ease = Tweening::Ease::OutSine;
    if (kind == 0)
    {
        view.PlayModelState(4);
        ease = Tweening::Ease::Linear;
    }
    else if (kind == 1)
    {
        if (actor)
            view.PlayModelState(5);
        else
            TriggerAdvance(view);
    }
    else
    {
        // Vanishes in a flash and reappears at the stand point.
        Vector3 at = model->get_transform()->get_position();
        if (actor)
            at.y -= 2.0f;
        EffectManager::Instance()->PlayEffectAtEx(2, actor ? 1033 : 1034, 0, false, at, Vector3{0, 0, 0}, Vector3{1, 1, 1},
                                                  1.0f / StepSpeed());
        model->SetActive(false);
    }
    // On arrival: standing, facing the first target when the approach mode is 2, shown again.
    const uint8_t faceMode = (!actor && kind >= 2) ? ApproachMode(info.parts[0]) : mode;
    System::Ref<BattleUnitView> self(&view);
    System::Ref<BattleUnitView> faced(target);
    System::Ref<Tweening::Tweener> tween = TweenPositionTo(model->get_transform(), stand, StepSpeed() * 0.5f);
    tween->SetEase(ease);
    tween->OnComplete(Tweening::TweenCallback::New([self, faced, faceMode, kind] {
        self->ResetPose();
        if (!self->HasLiveModel())
            return;
        if (faceMode == 2 && faced && faced->HasLiveModel())
            self->ModelTransform()->LookAt(faced->GetModelPosition());
        if (kind == 2 || kind == 3)
            self->GetModel()->SetActive(true);
    }));
}
} // namespace

void InstallStrikeHooks()
{
    ActionPlayer::HitSink() = &ShowPartHit;
    ActorAnimEvents::BattleFactorSource() = [] { return BattleFlow::HasInstance() ? BattleFlow::Instance()->GetSpeed() : 1.0f; };
}

void BattleUnitView::MoveGuards(const sFightInfo& info)
{
    const FightPart& part = info.parts[0];
    const TargetResult* first = FirstTarget(part);
    if (!first)
        return;
    for (const TargetResult& t : *part.targets)
    {
        BattleUnitView* v = ViewAt(t.side, t.slot);
        if (!v || !v->HasLiveModel() || (t.outcome != 3 && t.outcome != 4))
            continue;
        System::Ref<BattleUnitView> self(v);
        System::Ref<ZorvoEngine::Transform> transform = v->ModelTransform();
        System::Ref<Tweening::Tweener> tween;
        if (t.outcome == 4)
        {
            // The guard takes the guarded unit's place.
            if (BattleWindow* window = Window())
                window->ShowBattleText(GameText::GetText(kGuardCaptionText));
            v->homePosition = StepScene()->GetUnitPosition(first->side, first->slot);
            v->SetModelPose(10);
            tween = TweenPositionTo(transform, v->homePosition, StepSpeed() * 0.5f);
        }
        else
        {
            // The guarded unit steps back one unit (a local position).
            v->homePosition = transform->get_localPosition() + Vector3{0, 0, -1};
            v->SetModelPose(10);
            tween = TweenLocalPositionTo(transform, v->homePosition, StepSpeed() * 0.5f);
        }
        tween->SetEase(Tweening::Ease::Linear);
        tween->OnComplete(Tweening::TweenCallback::New([self] { self->ResetPose(); }));
    }
}

float BattleUnitView::StepComboApproach(const sFightInfo& info)
{
    const FightPart& p1 = info.parts[1];
    if (BattleWindow* window = Window())
        window->SelectCard(-1);
    Spotlight(*this, p1);
    Notice(*this, p1, 1);
    ShowBubble(static_cast<int32_t>(ActionRow::TextId(p1.row)));
    if (BattleWindow* window = Window())
        window->ShowBattleText(GameText::GetText(kComboCaptionText));
    if (ApproachMode(p1) == 0 || TargetsItself(p1))
        return 0;
    Approach(*this, info, false, ApproachMode(info.parts[0]) == ApproachMode(p1) ? 1 : 2);
    return 0;
}

float BattleUnitView::StepActorApproach(const sFightInfo& info)
{
    const FightPart& p0 = info.parts[0];
    if (!p0.InUse())
        return 0;
    int32_t shift = 0;
    if (StepFlow()->combo)
    {
        Spotlight(*this, p0);
        shift = ApproachMode(p0) == ApproachMode(info.parts[1]) ? 0 : 2;
    }
    Notice(*this, p0, 1);
    ShowBubble(static_cast<int32_t>(ActionRow::TextId(p0.row)));
    MoveGuards(info);
    if (ApproachMode(p0) == 0 || TargetsItself(p0))
    {
        if (IsSpecialKind(p0) && HasLiveModel())
            ModelTransform()->set_position(StepScene()->GetUnitPosition(side, 4));
        return 0;
    }
    Approach(*this, info, true, shift);
    return StepSpeed() * 0.5f;
}

float BattleUnitView::StepComboStrike(const sFightInfo& info)
{
    const FightPart& p1 = info.parts[1];
    RefreshEnergyBar();
    if (IsSpecialKind(p1))
        StrikeExtras(*this, info);
    StepFlow()->partnerStrikeTime = Strike(*this, p1);
    return 0;
}

float BattleUnitView::StepActorStrike(const sFightInfo& info)
{
    const FightPart& p0 = info.parts[0];
    if (!p0.InUse())
        return 0;
    RefreshEnergyBar();
    if (IsSpecialKind(p0))
        StrikeExtras(*this, info);
    const float t = Strike(*this, p0);
    return (info.parts[1].InUse() ? std::max(t, StepFlow()->partnerStrikeTime) : t) * StepSpeed();
}

float BattleUnitView::StepComboTargets(const sFightInfo& info)
{
    ShowTargetsOf(*this, info.parts[1], false);
    return 0;
}

float BattleUnitView::StepActorTargets(const sFightInfo& info)
{
    ShowTargetsOf(*this, info.parts[0], true);
    return 0;
}

float BattleUnitView::StepComboReturn(const sFightInfo& info)
{
    const FightPart& p1 = info.parts[1];
    SetModelChildrenLayer(0);
    Notice(*this, p1, 2);
    if (SettleStrike(*this, p1))
        return 0;
    if (ApproachMode(info.parts[0]) == 0)
    {
        ResetPose();
        return 0;
    }
    if (HasLiveModel())
        WalkBack(*this);
    return 0;
}

float BattleUnitView::StepReactionStrike(const sFightInfo& info)
{
    const FightPart& p2 = info.parts[2];
    ShowBubble(static_cast<int32_t>(ActionRow::TextId(p2.row)));
    RefreshEnergyBar();
    Notice(*this, p2, 1);
    return Strike(*this, p2) * StepSpeed();
}

float BattleUnitView::StepReactionTargets(const sFightInfo& info)
{
    // Without an action player the reaction has no hit total to wait for.
    ShowTargetsOf(*this, info.parts[2], false);
    const System::Ref<ActionPlayer> player = GetActionPlayer();
    return player ? static_cast<float>(player->GetHitTotal()) * 0.333f * StepSpeed() : 0.0f;
}

float BattleUnitView::StepReactionReturn(const sFightInfo& info)
{
    Notice(*this, info.parts[2], 2);
    SyncNumbers(*this);
    if (CheckDeathAfterAction())
        return 0;
    ClearPlayer(*this);
    ResetPose();
    return 0;
}

float BattleUnitView::StepActorStatus(const sFightInfo& info)
{
    if (ShowsPopups(info.parts[0].HeldRoundResults()))
        CoroutineMgr::Start(ShowPopups(info.parts[0].HeldRoundResults()));
    if (const System::Ref<BattleUnit>& unit = StepScene()->FindUnitByIndex(index))
        hp = unit->GetHp();
    RefreshHpBars();
    CheckDeathAfterAction();
    return 0;
}

float BattleUnitView::StepActorReturn(const sFightInfo& info)
{
    const FightPart& p0 = info.parts[0];
    Notice(*this, p0, 2);
    BattleFlow* flow = StepFlow();
    if (flow->effectLayer || flow->combo)
        SetModelChildrenLayer(0);
    flow->ResetCamera();
    if (BattleWindow* window = Window())
    {
        window->ShowAllCards();
        window->ClearFloatTexts();
    }
    if (SettleStrike(*this, p0))
        return 0;
    if (ApproachMode(p0) != 0 && ReturnKind(p0) < 4)
    {
        if (HasLiveModel())
            WalkBack(*this);
        return StepSpeed() * 0.5f;
    }
    homePosition = GetPlacePosition();
    // Standing on its anchor's point it is there already (setting the same world point again could
    // leave a rounding offset under the anchor).
    if (HasLiveModel() && !StandsOnAnchor())
        ModelTransform()->set_position(homePosition);
    ResetPose();
    return 0;
}

float BattleUnitView::StepComboSettle(const sFightInfo& info)
{
    (void)info;
    if (StepFlow()->busy && HasLiveModel() && !dead)
        ResetPose();
    return 0;
}

float BattleUnitView::StepActorEnd(const sFightInfo& info)
{
    (void)info;
    if (StepFlow()->busy && HasLiveModel() && !dead)
        StepFlow()->ShiftMarkedPositions();
    return 0;
}

float BattleUnitView::RunStep(int32_t step, const sFightInfo& info)
{
    switch (step)
    {
    case 1: return StepComboApproach(info);
    case 2: return StepActorApproach(info);
    case 3: return StepComboStrike(info);
    case 4: return StepActorStrike(info);
    case 5: return StepComboTargets(info);
    case 6: return StepActorTargets(info);
    case 7: return StepComboReturn(info);
    case 8: return StepReactionStrike(info);
    case 9: return StepReactionTargets(info);
    case 10: return StepReactionReturn(info);
    case 11: return StepActorStatus(info);
    case 12: return StepActorReturn(info);
    case 13: return StepComboSettle(info);
    case 14: return StepActorEnd(info);
    default: return 0;
    }
}
} // namespace Game
