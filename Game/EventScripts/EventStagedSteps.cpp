// The staged-action steps: each turns one script step into battle-action records (a target, an
// action type run first, then a motion) and queues them on the script's action sequence.

#include "Game/Battle/BattleSupport.h"
#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/EventScripts/EventStagedRecords.h"
#include "Game/EventScripts/EventStepHandlers.h"
#include "Game/Scene/SceneUnitManager.h"

namespace Game
{
namespace Staged
{
namespace
{
bool s_ToBattle = false;
}

void Queue(const BattleAction& a)
{
    BattleAction copy{};
    copy.CopyFrom(a);
    if (s_ToBattle)
        BattleTween::Instance()->AppendAction(copy);
    else
        EventScriptSystem::Instance()->PlayTween(copy);
}

BattleSequenceScope::BattleSequenceScope() : m_Previous(s_ToBattle) { s_ToBattle = true; }
BattleSequenceScope::~BattleSequenceScope() { s_ToBattle = m_Previous; }
} // namespace Staged

namespace
{
using namespace Staged;

// The camera's control off, then a jump (motion 1 move, 2 rotate) to the start values at
// positions first .. first + 2, each 0 when unset.
void CameraStart(BattleAction& a, uint8_t motion, const ScriptParams& s, int32_t first)
{
    a.Byte1 = 3;
    a.Byte4 = 5;
    a.Byte5 = 1;
    Queue(a);
    a.Byte3 = motion;
    a.Byte4 = 0;
    a.Value1 = 0;
    SetVector1(a, Or(s[first], 0), Or(s[first + 1], 0), Or(s[first + 2], 0));
    Queue(a);
}

// A scene unit's ground position in thousandths, truncated; false when the unit is missing.
bool UnitPoint(uint16_t unit, int32_t& x, int32_t& z)
{
    float fx = 0, fz = 0;
    if (!SceneUnitManager::Instance()->GetUnitPosition(unit, fx, fz))
        return false;
    x = static_cast<int32_t>(fx * 1000.0f);
    z = static_cast<int32_t>(fz * 1000.0f);
    return true;
}
} // namespace

void EventStepHandlers::StepPlayActionNow(EventContext&, const ScriptParams& s)
{
    s[19];
    BattleAction a = NewAction();
    if (InRange(s[1], 0, 65535))
        a.Kind = static_cast<uint16_t>(s[1]);
    if (InRange(s[2], 0, 65535))
        a.Sub = static_cast<uint16_t>(s[2]);
    if (Set(s[3]))
        a.Value1 = s[3];
    if (Set(s[4]))
        a.Value2 = s[4];
    if (Set(s[5]))
        a.Value3 = s[5];
    if (Set(s[6]))
        a.Value4 = s[6];
    if (Set(s[7]))
        a.Value5 = s[7];
    if (Set(s[8]))
        a.Value6 = s[8];
    if (Set(s[9]))
        a.Value7 = s[9];
    if (InRange(s[10], 0, 4))
        a.Byte1 = static_cast<uint8_t>(s[10]);
    if (InRange(s[11], 0, 4))
        a.Byte2 = static_cast<uint8_t>(s[11]);
    if (InRange(s[12], 0, 5))
        a.Byte3 = static_cast<uint8_t>(s[12]);
    if (InRange(s[13], 0, 7))
        a.Byte4 = static_cast<uint8_t>(s[13]);
    if (s[14] == 1 || s[14] == 2)
        a.Byte5 = static_cast<uint8_t>(s[14]);
    for (int32_t i = 0; i < 5; ++i)
        if (Set(s[15 + i]))
            a.Params->Data()[i] = s[15 + i];
    m_Owner->PlayActionNow(a);
}

void EventStepHandlers::StepPlaceUnits(EventContext& context, const ScriptParams& s)
{
    if (!ValidUnit(s[6]) && static_cast<uint32_t>(s[1]) >= 2)
    {
        context.code = kScriptBroken;
        return;
    }
    BattleAction a = NewAction();
    int32_t n = 0;
    for (int32_t i = 0; i < 5; ++i)
    {
        if (!ValidUnit(s[6 + i]) && static_cast<uint32_t>(s[1 + i]) >= 2)
            break;
        a.Byte1 = 2;
        a.Kind = ScriptLow16(s[6 + i]);
        a.Byte4 = 9;
        a.Byte5 = 1;
        a.Sub = ScriptLow16(s[1 + i]);
        Queue(a);
        ++n;
    }
    a.Byte1 = 1;
    a.Value1 = 100;
    a.Byte3 = 7;
    a.Byte4 = 0;
    Queue(a);
    a.Byte1 = 2;
    a.Byte4 = 0;
    a.Byte3 = 2;
    a.Byte5 = 2;
    for (int32_t k = 0; k < n; ++k)
        if (Set(s[21 + k]))
        {
            a.Kind = ScriptLow16(s[6 + k]);
            a.Value1 = 0;
            SetVector1(a, 0, s[21 + k], 0);
            Queue(a);
        }
    a.Byte3 = 1;
    for (int32_t k = 0; k < n; ++k)
        if (Set(s[11 + k]) && Set(s[16 + k]))
        {
            a.Kind = ScriptLow16(s[6 + k]);
            a.Value1 = 0;
            SetVector1(a, s[11 + k], 0, s[16 + k]);
            Queue(a);
        }
    ClosingPause(a, Or(s[26], 100));
}

void EventStepHandlers::StepSetUnitLayers(EventContext& context, const ScriptParams& s)
{
    s[12];
    if (!ValidUnit(s[1]) && s[6] > 15)
    {
        context.code = kScriptBroken;
        return;
    }
    BattleAction a = NewAction();
    for (int32_t i = 0; i < 5; ++i)
    {
        if (!ValidUnit(s[1 + i]) && s[6 + i] > 15)
            break;
        a.Byte1 = 2;
        a.Kind = ScriptLow16(s[1 + i]);
        a.Sub = ScriptLow16(s[6 + i]);
        a.Byte4 = 3;
        a.Byte5 = 1;
        a.Params->Data()[6] = Or(s[12], 1);
        Queue(a);
    }
    ClosingPause(a, Or(s[11], 100));
}

void EventStepHandlers::StepSetPlayerLayer(EventContext& context, const ScriptParams& s)
{
    if (!ValidUnit(s[1]) || !InRange(s[2], 0, 16))
    {
        context.code = kScriptBroken;
        return;
    }
    BattleAction a = NewAction();
    a.Byte1 = 1;
    a.Kind = ScriptLow16(s[1]);
    a.Sub = ScriptLow16(s[2]);
    a.Byte4 = 3;
    a.Byte5 = 1;
    a.Params->Data()[6] = Or(s[4], 1);
    Queue(a);
    ClosingPause(a, Or(s[3], 100));
}

void EventStepHandlers::StepPlayEffect(EventContext& context, const ScriptParams& s)
{
    const int32_t target = s[1];
    if (target < 1 || target > 3)
    {
        if ((s[6] < 1 || s[6] > 2) && !Set(s[7]))
            context.code = kScriptBroken;
        return;
    }
    BattleAction a = NewAction();
    a.Byte4 = 2;
    a.Byte5 = 1;
    a.Sub = ScriptLow16(s[7]);
    a.Params->Data()[0] = s[6];
    a.Value1 = Or(s[9], 1000);
    if (Set(s[11]) && Set(s[12]) && Set(s[13]))
        SetVector1(a, s[11], s[12], s[13]);
    SetVector2(a, 0, Or(s[8], 0), 0);
    if (target == 1)
        a.Byte1 = 1;
    else if (target == 2)
    {
        a.Byte1 = 2;
        a.Kind = ScriptLow16(s[2]);
    }
    Queue(a);
    ClosingPause(a, Or(s[10], 100));
}

void EventStepHandlers::StepUnitsWalk(EventContext& context, const ScriptParams& s)
{
    s[27];
    const int32_t mode = s[2];
    if (mode < 1 || mode > 3 || !Set(s[3]))
    {
        context.code = kScriptBroken;
        return;
    }
    if (mode == 3)
        return;
    if ((mode == 1 && (!Set(s[6]) || !Set(s[16]) || !Set(s[21]))) || (mode == 2 && (!Set(s[6]) || !Set(s[11]))))
    {
        context.code = kScriptBroken;
        return;
    }
    std::vector<BattleAction> walkers;
    for (int32_t k = 0; k < 5; ++k)
    {
        BattleAction a = NewAction();
        a.Byte1 = 2;
        a.Byte5 = 1;
        a.Byte4 = 14;
        a.Byte3 = 0;
        a.Value1 = s[3];
        a.Params->Data()[5] = Or(s[5], -1);
        a.Params->Data()[6] = Or(s[26], 1);
        if (mode == 1)
        {
            if (!Set(s[6 + k]) || !Set(s[16 + k]) || !Set(s[21 + k]))
                break;
            a.Kind = ScriptLow16(s[6 + k]);
            SetVector1(a, s[16 + k], 0, s[21 + k]);
        }
        else
        {
            if (!Set(s[6 + k]))
                break;
            int32_t x = 0, z = 0;
            if (!UnitPoint(ScriptLow16(s[11 + k]), x, z))
            {
                // A missing target unit ends the step at that walker; the earlier ones stay queued.
                for (const BattleAction& w : walkers)
                    Queue(w);
                context.code = kScriptBroken;
                return;
            }
            a.Kind = ScriptLow16(s[6 + k]);
            SetVector1(a, x, 0, z);
        }
        walkers.push_back(a);
    }
    if (!walkers.empty())
        walkers.back().Params->Data()[0] = Or(s[27], 1);
    for (const BattleAction& w : walkers)
        Queue(w);
    BattleAction pause = walkers.empty() ? NewAction() : walkers.back();
    ClosingPause(pause, Or(s[4], 100));
}

void EventStepHandlers::StepTurn(EventContext& context, const ScriptParams& s)
{
    const int32_t mode = s[1];
    if (mode < 1 || mode > 2 || !Set(s[3]) || !Set(s[11]) || (mode == 2 && !Set(s[6])))
    {
        context.code = kScriptBroken;
        return;
    }
    BattleAction a = NewAction();
    if (mode == 1)
    {
        a.Byte1 = 1;
        a.Value1 = s[3];
        SetVector1(a, 0, s[11], 0);
        a.Byte3 = 2;
        a.Byte5 = 1;
        Queue(a);
    }
    else
    {
        a.Byte1 = 1;
        a.Value1 = 100;
        a.Byte3 = 7;
        a.Byte5 = 1;
        Queue(a);
        for (int32_t k = 0; k < 5 && Set(s[6 + k]) && Set(s[11 + k]); ++k)
        {
            a.Byte1 = 2;
            a.Kind = ScriptLow16(s[6 + k]);
            a.Value1 = s[3];
            a.Byte3 = 2;
            a.Byte5 = 2;
            SetVector1(a, 0, s[11 + k], 0);
            Queue(a);
        }
    }
    ClosingPause(a, Or(s[4], 100));
}

void EventStepHandlers::StepShowSpeech(EventContext& context, const ScriptParams& s)
{
    const int32_t mode = s[1];
    if (mode < 1 || mode > 2 || !Set(s[2]) || !Set(s[3]))
    {
        context.code = kScriptBroken;
        return;
    }
    BattleAction a = NewAction();
    a.Byte4 = 1;
    a.Byte5 = 1;
    a.Params->Data()[0] = s[2];
    a.Value1 = s[3];
    if (mode == 1)
    {
        a.Byte1 = 1;
        Queue(a);
    }
    else
        for (int32_t k = 6; k <= 9 && Set(s[k]); ++k)
        {
            a.Byte1 = 2;
            a.Kind = ScriptLow16(s[k]);
            Queue(a);
        }
    ClosingPause(a, Or(s[4], 100));
}

void EventStepHandlers::StepWait(EventContext& context, const ScriptParams& s)
{
    if (!Set(s[1]))
    {
        context.code = kScriptBroken;
        return;
    }
    BattleAction a = NewAction();
    a.Byte1 = 1;
    a.Value1 = s[1];
    a.Byte3 = 3;
    a.Byte5 = 1;
    Queue(a);
}

void EventStepHandlers::StepCameraShake(EventContext& context, const ScriptParams& s)
{
    if (!InRange(s[1], 1, 50) || !InRange(s[2], 0, 180) || !Set(s[6]) || !Set(s[7]) || !Set(s[8]))
    {
        context.code = kScriptBroken;
        return;
    }
    BattleAction a = NewAction();
    a.Byte1 = 3;
    a.Byte4 = 5;
    a.Byte5 = 1;
    Queue(a);
    a.Byte3 = 5;
    a.Byte4 = 0;
    a.Value1 = s[3];
    SetVector2(a, s[6], s[7], s[8]);
    a.Params->Data()[0] = s[1];
    a.Params->Data()[1] = s[2];
    a.Params->Data()[6] = Or(s[5], 1);
    Queue(a);
    ClosingPause(a, Or(s[4], 100));
}

void EventStepHandlers::StepPlayerWalk(EventContext& context, const ScriptParams& s)
{
    s[9];
    const int32_t mode = s[1];
    if (mode < 1 || mode > 2)
    {
        context.code = kScriptBroken;
        return;
    }
    BattleAction a = NewAction();
    a.Byte1 = 1;
    a.Byte5 = 1;
    a.Byte4 = 14;
    a.Params->Data()[0] = Or(s[9], 1);
    a.Params->Data()[5] = Or(s[4], -1);
    a.Params->Data()[6] = Or(s[5], 1);
    if (mode == 1)
    {
        if (!Set(s[7]) || !Set(s[8]))
        {
            context.code = kScriptBroken;
            return;
        }
        SetVector1(a, s[7], 0, s[8]);
    }
    else
    {
        if (s[2] != 2)
            return;
        if (!Set(s[6]))
        {
            context.code = kScriptBroken;
            return;
        }
        const uint16_t unit = ScriptLow16(s[6]);
        int32_t x = 0, z = 0;
        if (!SceneUnitManager::Instance()->IsUnitPresent(unit) || !UnitPoint(unit, x, z))
        {
            context.code = kScriptBroken;
            return;
        }
        SetVector1(a, x, 0, z);
    }
    Queue(a);
    ClosingPause(a, Or(s[3], 100));
}

void EventStepHandlers::StepPlayerMove(EventContext& context, const ScriptParams& s)
{
    if (!Set(s[6]) || !Set(s[7]) || !Set(s[8]))
    {
        context.code = kScriptBroken;
        return;
    }
    BattleAction a = NewAction();
    a.Byte1 = 1;
    a.Byte5 = 1;
    a.Byte3 = 1;
    SetVector1(a, s[6], s[7], s[8]);
    a.Value1 = Or(s[1], 1000);
    Queue(a);
    ClosingPause(a, Or(s[2], 100));
}

namespace Staged
{
bool QueueScreenFade(EventContext& context, const ScriptParams& s, BattleAction& a)
{
    for (int32_t p : {6, 7, 8, 9, 11, 12, 13, 14})
        if (!Set(s[p]))
        {
            context.code = kScriptBroken;
            return false;
        }
    a = NewAction();
    a.Byte4 = 15;
    SetVector1(a, s[6], s[7], s[8]);
    a.Params->Data()[1] = s[9];
    SetVector2(a, s[11], s[12], s[13]);
    a.Params->Data()[2] = s[14];
    a.Value1 = Or(s[1], 100);
    a.Params->Data()[0] = s[2] >= 1 && s[2] <= 10 ? s[2] - 1 : 4;
    Queue(a);
    return true;
}
} // namespace Staged

void EventStepHandlers::StepScreenFade(EventContext& context, const ScriptParams& s)
{
    BattleAction a{};
    if (QueueScreenFade(context, s, a))
        ClosingPause(a, Or(s[4], 100));
}

void EventStepHandlers::StepCameraMove(EventContext&, const ScriptParams& s)
{
    s[18];
    BattleAction a = NewAction();
    CameraStart(a, 1, s, 11);
    const int32_t look = s[1];
    a.Byte3 = look < 3 ? 6 : 1;
    a.Byte2 = look == 0 ? 1 : look == 1 ? 2 : look == 2 ? 4 : 0;
    if (Set(s[2]))
        a.Sub = ScriptLow16(s[2]);
    if (Set(s[16]))
        a.Value2 = s[16];
    if (Set(s[17]))
        a.Value3 = s[17];
    if (Set(s[18]))
        a.Value4 = s[18];
    a.Params->Data()[7] = s[5];
    a.Params->Data()[6] = s[6];
    a.Value1 = Or(s[3], 100);
    Queue(a);
    ClosingPause(a, Or(s[4], 100));
}

void EventStepHandlers::StepCameraRotate(EventContext&, const ScriptParams& s)
{
    s[13];
    BattleAction a = NewAction();
    CameraStart(a, 2, s, 6);
    if (Set(s[11]))
        a.Value2 = s[11];
    if (Set(s[12]))
        a.Value3 = s[12];
    if (Set(s[13]))
        a.Value4 = s[13];
    a.Value1 = Or(s[1], 100);
    a.Params->Data()[7] = s[3];
    a.Params->Data()[6] = s[4];
    Queue(a);
    ClosingPause(a, Or(s[2], 100));
}
} // namespace Game
