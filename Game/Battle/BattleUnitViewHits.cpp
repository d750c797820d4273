// What an action did to a unit, shown on its view: the hit reaction, the special results, the damage
// and heal numbers, the status popups after the action and the knock-back death.

#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/ActorAvatar.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/MainScreen/BattleWindow.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <string>

namespace Game
{
namespace
{
using ZorvoEngine::Vector3;
using Popup = FloatTextEntry;

constexpr int32_t kLeavesText = 20875;
constexpr int32_t kShovedText = 20876;
constexpr int32_t kResult3Text = 20874;
constexpr int32_t kResult4Text = 21467;
// Hit effects are battle effects, drawn on the close-up layer while the flow asks for it.
constexpr uint8_t kHitEffectKind = 2;
constexpr int32_t kEffectLayer = 11;
using HitEffectRow = TimedCueRow;

float HitSpeed()
{
    return BattleFlow::Instance()->GetSpeed();
}

System::Ref<System::String> Number(int64_t value)
{
    return System::String::New(std::to_string(value));
}

void ShowPopupsOver(BattleUnitView& view, const std::vector<Popup>& popups)
{
    if (BattleWindow* window = BattleWindow::Find())
        CoroutineMgr::Start(window->PlayFloatTexts(System::Ref<BattleUnitView>(&view), popups));
}

System::Ref<ZorvoEngine::WaitForSeconds> WaitSeconds(float seconds)
{
    return System::New<ZorvoEngine::WaitForSeconds>(seconds);
}
} // namespace

void BattleUnitView::PlayShove()
{
    if (!HasLiveModel())
        return;
    System::Ref<ZorvoEngine::Transform> transform = ModelTransform();
    const Vector3 back = transform->get_localPosition() + Vector3{0, 0, -0.5f};
    System::Ref<Tweening::Sequence> shove = Tweening::Tweens::NewSequence();
    System::Ref<Tweening::Tweener> out = TweenLocalPositionTo(transform, back, 0.2f);
    out->SetEase(Tweening::Ease::Linear);
    System::Ref<Tweening::Tweener> home = TweenLocalPositionTo(transform, Vector3{0, 0, 0}, 0.2f);
    home->SetEase(Tweening::Ease::Linear);
    shove->Append(out);
    shove->Append(home);
}

void BattleUnitView::ShowHitEffect(uint16_t rowId, uint8_t attach, uint8_t shakeKind)
{
    if (shakeKind >= 1 && shakeKind <= 3)
        BattleFlow::Instance()->ShakeCamera(shakeKind, false, 0);
    PlayEffectRow(rowId, attach, false, true);
}

void BattleUnitView::PlayEffectRow(uint16_t rowId, uint8_t attach, bool throughModel, bool attached)
{
    if (rowId == 0 || !HasLiveModel())
        return;
    const HitEffectRow row = ConfigTables::GetActionAnimRow(rowId);
    if (row.id == 0)
        return;
    const System::Ref<BattleFlow> flow = BattleFlow::Instance();
    const float rate = flow->GetInverseSpeed();
    const int32_t layer = flow->IsEffectLayerOn() ? kEffectLayer : 0;
    const System::Ref<ActorModel>& actor = GetActor();
    ActorAvatar* avatar = actor && !Game::IsDead(actor->avatar.Get()) ? actor->avatar.Get() : nullptr;
    System::Ref<ZorvoEngine::Transform> point = avatar ? avatar->GetPoint(attach) : nullptr;
    if (Game::IsDead(point.Get()))
        point = ModelTransform();
    const uint16_t effect = row.value2;
    if (throughModel)
    {
        if (avatar)
            avatar->PlayBoneEffect(uint32_t{effect} | uint32_t{attach} << 16, false, true);
    }
    else if (attached)
        EffectManager::Instance()->PlayEffectWithCallbackEx(kHitEffectKind, effect, layer, false, point, nullptr, rate, 0);
    else
        EffectManager::Instance()->PlayEffectAtEx(kHitEffectKind, effect, layer, false, point->get_position(), Vector3{0, 0, 0},
                                                  Vector3{1, 1, 1}, rate);
    // A cue: its id in the low 16 bits, its delay in milliseconds in the high ones.
    if (avatar && row.cues.Get() != nullptr)
        for (const TimedCue& cue : *row.cues)
            if (cue.cueId != 0)
                avatar->QueueSound(uint32_t{cue.delayMs} << 16 | cue.cueId, rate);
}

void BattleUnitView::TakeHit(bool reactAnim, int32_t deathKind, int32_t hitEffect, const TargetResult& entry,
                             int32_t hitsExpected, uint8_t shakeKind)
{
    hitCount = static_cast<uint8_t>(hitCount + 1);
    const uint8_t reaction = entry.outcome;
    if (reaction == 0 || reaction == 3)
        return;
    if (reaction == 1)
    {
        PlayShove();
        ShowPopupsOver(*this, {Popup{0, System::String::Empty(), System::String::Empty()}});
        return;
    }

    const uint16_t effectRow = static_cast<uint16_t>(hitEffect & 0xFFFF);
    const uint8_t attach = static_cast<uint8_t>((hitEffect >> 16) & 0xFF);
    std::vector<Popup> popups;
    int32_t label = 0;
    switch (entry.captureResult)
    {
    case 1:
        leaving = true;
        if (reactAnim)
            PlayModelState(7);
        ShowHitEffect(effectRow, attach, shakeKind);
        label = kLeavesText;
        break;
    case 2:
        PlayShove();
        label = kShovedText;
        break;
    case 3: label = kResult3Text; break;
    case 4: label = kResult4Text; break;
    default:
        if (entry.resultCode == 18)
            ShowHitEffect(1044, 0, 0);
        else if (entry.resultCode == 16)
            ShowHitEffect(effectRow, attach, shakeKind);
        else
        {
            if (reactAnim)
            {
                if (hitCount < hitsExpected)
                    PlayModelState(2);
                PlayModelState(7);
            }
            ShowHitEffect(effectRow, attach, shakeKind);
        }
        break;
    }
    if (label != 0)
        popups.push_back(Popup{1, GameText::GetText(label), System::String::Empty()});

    // The numbers: each an equal share of the hit's total; a hit expected in parts shows its part.
    const int64_t parts = hitsExpected > 0 ? hitsExpected : 1;
    if (entry.hitSum > 0)
    {
        const int64_t d = static_cast<int64_t>(static_cast<uint32_t>(entry.damageDealt)) / parts / entry.hitSum;
        for (int32_t i = 0; i < entry.hitSum; ++i)
        {
            popups.push_back(Popup{entry.resultCode, System::String::Empty(), Number(d)});
            Damage(static_cast<uint32_t>(d));
        }
    }
    if (entry.healCount > 0)
    {
        const int64_t h = static_cast<int64_t>(static_cast<uint32_t>(entry.healAmount)) / parts / entry.healCount;
        for (int32_t i = 0; i < entry.healCount; ++i)
        {
            popups.push_back(Popup{3, System::String::Empty(), Number(h)});
            Heal(static_cast<uint32_t>(h));
        }
    }
    ShowPopupsOver(*this, popups);
    RefreshHpBars();

    // The knock-back death on the last expected hit.
    if (deathKind < 1 || deathKind > 3 || entry.resultCode != 4 || hitCount != hitsExpected || hp != 0 || !HasLiveModel())
        return;
    StopTween(deathTween);
    PlayModelState(2);
    System::Ref<ZorvoEngine::Transform> transform = ModelTransform();
    System::Ref<BattleUnitView> self(this);
    auto stopDeath = Tweening::TweenCallback::New([self] { StopTween(self->deathTween); });
    if (deathKind == 1 || deathKind == 2)
    {
        TweenLocalPositionTo(transform, Vector3{0, 0, -30}, 2.0f);
        if (deathKind == 1)
            return;
        System::Ref<Tweening::Sequence> spin = Tweening::Tweens::NewSequence();
        spin->Pause();
        spin->Append(TweenRotationTo(transform, Vector3{0, 360, 0}, 0.3f, kRotateFastBeyond360));
        spin->SetLoops(-1);
        spin->OnComplete(stopDeath);
        deathTween = spin;
        spin->Play();
        return;
    }
    // Kind 3: thrown in an arc of ten equal straight pieces (each 0.2 s), spinning twice in the
    // first second.
    const Vector3 start = transform->get_position();
    static constexpr float kHeights[10] = {1, 2, 3, 4, 5, 4, 3, 2, 1, 0};
    const float dz = side == 1 ? 3.0f : -3.0f;
    System::Ref<Tweening::Sequence> arc = Tweening::Tweens::NewSequence();
    arc->Pause();
    for (int32_t j = 1; j <= 10; ++j)
    {
        System::Ref<Tweening::Tweener> piece =
            TweenPositionTo(transform, start + Vector3{0, kHeights[j - 1], dz * static_cast<float>(j)}, 0.2f);
        piece->SetEase(Tweening::Ease::Linear);
        arc->Append(piece);
    }
    arc->Insert(0, TweenRotationTo(transform, Vector3{0, 720, 0}, 1.0f, kRotateFastBeyond360));
    arc->OnComplete(stopDeath);
    deathTween = arc;
    arc->Play();
}

float BattleUnitView::ShowEntryReaction(const TargetResult& entry)
{
    if (!entry.effects || entry.effects->empty())
        return 0;
    switch (entry.outcome)
    {
    case 1:
        PlayShove();
        return HitSpeed() * 0.5f;
    case 3:
        return 0;
    default:
        // A list without a tick to show needs no routine: it would end at once.
        if (ShowsPopups(entry.effects))
            CoroutineMgr::Start(ShowPopups(entry.effects));
        return static_cast<float>(entry.effects->size()) * HitSpeed() * 0.5f;
    }
}

bool BattleUnitView::ShowsPopup(const EffectResult& tick)
{
    switch (tick.kind)
    {
    case 1:
    case 2: return tick.value != 0;
    case 3:
    case 5: return true;
    default: return false;
    }
}

bool BattleUnitView::ShowsPopups(const EffectList& ticks)
{
    if (ticks)
        for (const EffectResult& tick : *ticks)
            if (ShowsPopup(tick))
                return true;
    return false;
}

System::Ref<System::IEnumerator> BattleUnitView::ShowPopups(EffectList ticks)
{
    System::Ref<BattleUnitView> self(this);
    // The routine keeps its own copy of the list's handle (coroutine parameters live in its frame).
    if (!ticks)
        co_return;
    for (const EffectResult& tick : *ticks)
    {
        if (!ShowsPopup(tick))
            continue;
        Popup popup{tick.code, System::String::Empty(), System::String::Empty()};
        switch (tick.kind)
        {
        case 1:
        case 2:
            popup.valueText = Number(tick.value);
            break;
        case 3:
            popup.caption = tick.text ? tick.text : System::String::Empty();
            popup.valueText = System::String::New((tick.value >= 0 ? "+" : "") + std::to_string(tick.value));
            break;
        case 5:
            // The effect row's own effect waits for the hit-effect table; the label shows.
            popup.caption = tick.text ? tick.text : System::String::Empty();
            break;
        default:
            continue;
        }
        ShowPopupsOver(*self, {popup});
        co_yield WaitSeconds(HitSpeed() * 0.5f);
    }
}

System::Ref<System::IEnumerator> BattleUnitView::ShowPopupLists(SharedList<EffectList> lists)
{
    System::Ref<BattleUnitView> self(this);
    if (!lists)
        co_return;
    for (size_t i = 0; i < lists->size(); ++i)
    {
        if (ShowsPopups((*lists)[i]))
            CoroutineMgr::Start(self->ShowPopups((*lists)[i]));
        co_yield WaitSeconds(HitSpeed() * 0.25f);
    }
}
} // namespace Game
