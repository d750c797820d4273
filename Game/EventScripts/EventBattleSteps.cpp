// The battle steps: a script acting inside a running battle. Records go to the battle's own action
// sequence (BattleTween); summons, removals, unit actions, unit effects and the battle's end go to
// the battle manager directly.

#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleSupport.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/EventScripts/EventStagedRecords.h"
#include "Game/EventScripts/EventStepHandlers.h"
#include "Game/MainScreen/MainMenuModeCtrl.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Text/GameText.h"

#include <algorithm>
#include <vector>

namespace Game
{
namespace
{
using namespace Staged;

// Battle-only steps: outside a battle the script ends as broken data.
bool BattleGuard(EventContext& context)
{
    if (BattleScene::Instance()->IsRunning())
        return true;
    context.code = kScriptBroken;
    return false;
}

bool MenuModeBlocks() { return MainMenuModeCtrl::Instance()->GetMode() != 0; }

bool Fail(EventContext& context)
{
    context.code = kScriptBroken;
    return false;
}

// 2 names side 1, anything else side 0.
uint8_t SideOf(int32_t selector) { return selector == 2 ? 1 : 0; }
uint8_t TargetKindOf(uint8_t side) { return side == 0 ? 6 : 7; }

// The slots of a unit id (or a unit key) on a side. The battle keeps one list for every search, so
// the slots are copied before anything else asks the battle again.
std::vector<int32_t> SlotsOf(uint8_t side, int32_t id, bool byKey)
{
    BattleScene* battle = BattleScene::Instance().Get();
    const uint16_t value = ScriptLow16(id);
    const System::Ref<System::List<int32_t>> found = byKey ? battle->FindSlotsByUnitKey(side, value)
                                                           : battle->FindSlotsByUnitId(side, value);
    std::vector<int32_t> slots;
    if (found)
        for (int32_t i = 0; i < found->Count(); ++i)
            slots.push_back(found->get_Item(i));
    return slots;
}

bool HasMarkedUnit() { return BattleScene::Instance()->GetFirstMarkedUnit().Get() != nullptr; }

// One record per slot of each set unit id at positions first..last, on the side of the selector;
// answers how many were queued.
template<class Fill>
int32_t QueuePerSlot(BattleAction& a, const ScriptParams& s, int32_t selector, int32_t first, int32_t last, Fill fill)
{
    const uint8_t side = SideOf(selector);
    int32_t queued = 0;
    for (int32_t p = first; p <= last; ++p)
    {
        if (!Set(s[p]))
            continue;
        for (int32_t slot : SlotsOf(side, s[p], false))
        {
            a.Byte1 = TargetKindOf(side);
            a.Kind = static_cast<uint16_t>(slot);
            fill(a, p);
            Queue(a);
            ++queued;
        }
    }
    return queued;
}
} // namespace

void EventStepHandlers::OnBattleEnd(int32_t value, const std::function<void()>& continuation)
{
    Win56Ctrl::Instance()->OnBattleEnd(value, 0, continuation);
}

void EventStepHandlers::StepBattleOpenWindow(EventContext& context, const ScriptParams& s)
{
    if (MenuModeBlocks() || !BattleGuard(context))
        return;
    if (s[23] != 1)
    {
        const Mod7Ctrl* party = Mod7Ctrl::Instance();
        if (party->IsState1() && !party->IsPlayerFirstMember())
            return;
    }
    BattleSequenceScope toBattle;
    BattleAction a = NewAction();
    a.Byte4 = 13;
    auto params = System::Array<int32_t>::New(s.Length());
    std::copy(s.Data(), s.Data() + s.Length(), params->Data());
    BattleTween::Instance()->AppendStep(a, 46, params);
    a.Byte4 = 0;
    ClosingPause(a, 500);
    context.state = 0;
}

void EventStepHandlers::StepBattleSpeech(EventContext& context, const ScriptParams& s)
{
    if (MenuModeBlocks() || !BattleGuard(context))
        return;
    const int32_t mode = s[1];
    if (!InRange(mode, 1, 3) || !Set(s[2]) || System::String::IsNullOrEmpty(GameText::GetText(s[2])) ||
        !InRange(s[3], 1, 30000))
    {
        Fail(context);
        return;
    }
    BattleSequenceScope toBattle;
    BattleAction a = NewAction();
    a.Value1 = s[3];
    a.Byte4 = 1;
    a.Byte5 = 1;
    a.Params->Data()[0] = s[2];
    if (mode == 3)
    {
        if (!HasMarkedUnit())
        {
            Fail(context);
            return;
        }
        a.Byte1 = 5;
        Queue(a);
    }
    else if (QueuePerSlot(a, s, mode, 6, 12, [](BattleAction&, int32_t) {}) == 0)
        return;
    ClosingPause(a, s[3]);
}

void EventStepHandlers::StepBattleCheck(EventContext& context, const ScriptParams&) { BattleGuard(context); }

void EventStepHandlers::StepBattleUnitEffect(EventContext& context, const ScriptParams& s)
{
    if (!BattleGuard(context))
        return;
    s[15];
    const int32_t mode = s[1];
    const int32_t kind = s[2];
    if (!InRange(mode, 1, 3) || !InRange(kind, 1, 3) || !Set(s[3]))
    {
        Fail(context);
        return;
    }
    const int32_t duration = Or(s[4], 100);
    const int32_t placing = s[5] == 2 ? 2 : 1;
    BattleSequenceScope toBattle;
    BattleAction a = NewAction();
    if (placing == 2)
        a.Params->Data()[2] = 1;
    a.Sub = ScriptLow16(s[3]);
    a.Value1 = duration;
    a.Byte5 = 1;
    if (kind == 2)
        a.Params->Data()[1] = 1;
    if (mode == 3)
    {
        if (!HasMarkedUnit())
        {
            Fail(context);
            return;
        }
        a.Byte1 = 5;
        a.Byte4 = 2;
        a.Params->Data()[0] = placing;
        Queue(a);
    }
    else
    {
        a.Byte4 = kind == 3 ? 10 : 2;
        a.Params->Data()[0] = 1;
        if (QueuePerSlot(a, s, mode, 6, 12, [](BattleAction&, int32_t) {}) == 0)
            return;
    }
    ClosingPause(a, Or(s[15], 100));
}

void EventStepHandlers::StepBattleUnitLayer(EventContext& context, const ScriptParams& s)
{
    if (!BattleGuard(context))
        return;
    const int32_t mode = s[1];
    if (!InRange(mode, 1, 3))
    {
        Fail(context);
        return;
    }
    const int32_t duration = Or(s[4], 100);
    BattleSequenceScope toBattle;
    BattleAction a = NewAction();
    a.Value1 = duration;
    a.Byte4 = 3;
    a.Byte5 = 1;
    if (mode == 3)
    {
        if (static_cast<uint32_t>(s[21]) >= 16u || !HasMarkedUnit())
        {
            Fail(context);
            return;
        }
        a.Byte1 = 5;
        a.Sub = ScriptLow16(s[21]);
        Queue(a);
    }
    else
    {
        const uint8_t side = SideOf(mode);
        int32_t queued = 0;
        for (int32_t k = 11; k <= 17; ++k)
        {
            if (!Set(s[k]) || static_cast<uint32_t>(s[k + 10]) > 15u)
                continue;
            for (int32_t slot : SlotsOf(side, s[k], false))
            {
                a.Byte1 = TargetKindOf(side);
                a.Kind = static_cast<uint16_t>(slot);
                a.Sub = ScriptLow16(s[k + 10]);
                Queue(a);
                ++queued;
            }
        }
        if (queued == 0)
            return;
    }
    ClosingPause(a, duration);
}

void EventStepHandlers::StepBattleSummon(EventContext& context, const ScriptParams& s)
{
    if (!BattleGuard(context))
        return;
    if (!InRange(s[1], 1, 2) || !Set(s[11]) || !Set(s[16]))
    {
        Fail(context);
        return;
    }
    const uint8_t side = SideOf(s[1]);
    BattleScene* battle = BattleScene::Instance().Get();
    int32_t calls = 0;
    for (int32_t i = 0; i < 5; ++i)
    {
        if (!InRange(s[11 + i], 0, 65535) || !InRange(s[16 + i], 0, 255))
            continue;
        const uint8_t appear = InRange(s[21 + i], 0, 255) ? static_cast<uint8_t>(s[21 + i]) : 0;
        const int32_t extra = Or(s[26 + i], 0);
        battle->SummonIntoSlot(side, s[11 + i], static_cast<uint8_t>(s[16 + i]), appear, extra);
        ++calls;
    }
    if (calls == 0)
        return;
    BattleSequenceScope toBattle;
    BattleAction a = NewAction();
    a.Byte1 = 1;
    a.Byte4 = 11;
    Queue(a);
    ClosingPause(a, Or(s[4], 100));
}

void EventStepHandlers::StepBattlePlayUnitEffects(EventContext& context, const ScriptParams& s)
{
    if (!BattleGuard(context))
        return;
    BattleScene* battle = BattleScene::Instance().Get();
    for (int32_t i = 0; i < 10; ++i)
        if (InRange(s[1 + i], 0, 65535) && InRange(s[11 + i], 0, 65535))
            battle->PlayUnitEffect(s[11 + i], static_cast<uint16_t>(s[1 + i]));
}

void EventStepHandlers::StepBattleRemoveUnits(EventContext& context, const ScriptParams& s)
{
    if (!BattleGuard(context))
        return;
    if (!InRange(s[1], 1, 2) || !Set(s[6]) || !Set(s[11]))
    {
        Fail(context);
        return;
    }
    const uint8_t side = SideOf(s[1]);
    BattleScene* battle = BattleScene::Instance().Get();
    bool removed = false;
    for (int32_t i = 0; i < 5; ++i)
        if (InRange(s[6 + i], 0, 65535) && InRange(s[11 + i], 0, 255))
            removed |= battle->RemoveUnit(side, static_cast<uint16_t>(s[6 + i]), static_cast<uint8_t>(s[11 + i]));
    if (!removed)
        return;
    BattleSequenceScope toBattle;
    BattleAction a = NewAction();
    a.Byte4 = 12;
    Queue(a);
    ClosingPause(a, Or(s[4], 100));
}

void EventStepHandlers::StepBattleEnd(EventContext& context, const ScriptParams& s)
{
    if (!BattleGuard(context))
        return;
    if (InRange(s[1], 1, 3))
        BattleScene::Instance()->EndBattle(static_cast<uint8_t>(s[1]), 0);
}

void EventStepHandlers::StepBattleSetUnitActions(EventContext& context, const ScriptParams& s)
{
    if (!BattleGuard(context))
        return;
    if (!Set(s[3]) || !Set(s[6]) || !Set(s[11]))
    {
        Fail(context);
        return;
    }
    const uint8_t side = SideOf(s[1]);
    const std::vector<int32_t> slots = SlotsOf(side, s[3], s[2] != 0);
    BattleScene* battle = BattleScene::Instance().Get();
    for (int32_t i = 0; i < 4 && Set(s[6 + i]) && Set(s[11 + i]); ++i)
        for (int32_t slot : slots)
            battle->SetUnitSkill(side, static_cast<uint8_t>(slot), static_cast<uint8_t>(i), ScriptLow16(s[6 + i]),
                                 s[11 + i] & 0xFF);
}

void EventStepHandlers::StepBattleScreenFade(EventContext& context, const ScriptParams& s)
{
    if (!BattleGuard(context))
        return;
    BattleSequenceScope toBattle;
    BattleAction a{};
    if (QueueScreenFade(context, s, a))
        ClosingPause(a, Or(s[1], 100));
}

void EventStepHandlers::StepBattleChangeModel(EventContext& context, const ScriptParams& s)
{
    if (!BattleGuard(context))
        return;
    s[6];
    if (!Set(s[3]) || !Set(s[4]) || !Set(s[5]))
    {
        Fail(context);
        return;
    }
    const std::vector<int32_t> slots = SlotsOf(SideOf(s[1]), s[3], s[2] != 0);
    if (slots.empty())
        return;
    const int32_t duration = Or(s[6], 1000);
    BattleSequenceScope toBattle;
    BattleAction a = NewAction();
    a.Byte4 = 16;
    a.Params->Data()[0] = s[1] == 2 ? 1 : 0;
    a.Params->Data()[1] = slots.front();
    a.Params->Data()[2] = s[4];
    a.Params->Data()[3] = s[5];
    a.Value1 = duration;
    Queue(a);
    ClosingPause(a, duration);
}

void EventStepHandlers::StepBattleSetEndCallback(EventContext& context, const ScriptParams&)
{
    if (!BattleGuard(context))
        return;
    // One shot: the battle manager clears its callback before running it.
    BattleScene::Instance()->SetEndCallback([] { OnBattleEnd(1, nullptr); });
}

void EventStepHandlers::StepBattleCameraShake(EventContext& context, const ScriptParams& s)
{
    if (!InRange(s[1], 1, 3))
    {
        Fail(context);
        return;
    }
    BattleSequenceScope toBattle;
    BattleAction a = NewAction();
    a.Byte4 = 17;
    a.Params->Data()[0] = s[1];
    a.Value1 = Or(s[2], 1000);
    Queue(a);
    ClosingPause(a, 100);
}

void EventStepHandlers::StepBattleSlotEffect(EventContext& context, const ScriptParams& s)
{
    if (!InRange(s[1], 1, 2) || !InRange(s[2], 1, 9) || static_cast<uint32_t>(s[3]) >= 3u || !Set(s[4]))
    {
        Fail(context);
        return;
    }
    BattleSequenceScope toBattle;
    BattleAction a = NewAction();
    a.Byte4 = 18;
    a.Byte5 = 1;
    a.Params->Data()[0] = s[1] - 1;
    a.Params->Data()[1] = s[2] - 1;
    a.Params->Data()[2] = s[3];
    a.Params->Data()[3] = s[4];
    a.Value1 = Or(s[5], 1000);
    Queue(a);
    ClosingPause(a, Or(s[6], 100));
}

void EventStepHandlers::StepBattleMoveUnits(EventContext& context, const ScriptParams& s)
{
    if (!BattleGuard(context))
        return;
    if (!InRange(s[4], 1, 2) || !Set(s[5]))
    {
        Fail(context);
        return;
    }
    const uint8_t side = SideOf(s[4]);
    const std::vector<int32_t> slots = SlotsOf(side, s[5], false);
    if (slots.empty())
        return;
    BattleSequenceScope toBattle;
    BattleAction a = NewAction();
    a.Byte1 = TargetKindOf(side);
    a.Value1 = Or(s[1], 100);
    a.Byte3 = 1;
    a.Byte5 = 1;
    if (Set(s[6]))
        a.Value2 = s[6];
    if (Set(s[7]))
        a.Value3 = s[7];
    if (Set(s[8]))
        a.Value4 = s[8];
    for (int32_t slot : slots)
    {
        a.Byte1 = TargetKindOf(side);
        a.Kind = static_cast<uint16_t>(slot);
        Queue(a);
    }
    ClosingPause(a, Or(s[2], 100));
}

void EventStepHandlers::StepBattleCameraRotate(EventContext& context, const ScriptParams& s)
{
    BattleSequenceScope toBattle;
    StepCameraRotate(context, s);
}

void EventStepHandlers::StepBattleCameraMask(EventContext&, const ScriptParams& s)
{
    BattleSequenceScope toBattle;
    BattleAction a = NewAction();
    a.Byte1 = 3;
    a.Byte4 = 7;
    a.Byte5 = 1;
    a.Params->Data()[0] = s[5];
    a.Value1 = 100;
    Queue(a);
}

void EventStepHandlers::StepBattleObjectLayer(EventContext&, const ScriptParams& s)
{
    BattleSequenceScope toBattle;
    BattleAction a = NewAction();
    a.Byte1 = 2;
    a.Kind = 0;
    a.Byte4 = 19;
    a.Byte5 = 1;
    a.Params->Data()[0] = s[5];
    a.Value1 = 100;
    Queue(a);
}
} // namespace Game
