#pragma once
// One frame of the behaviours in the player loop's order, for tests that step frames by hand: the
// delayed calls of the frame's start, each fixed step with its delayed calls (beforeFixedStep moves
// the test's clock first), the updates, the late updates, and the delayed calls of the frame's end.

#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"

namespace BehaviourFrame
{
template<class BeforeFixedStep>
void Run(int fixedSteps, BeforeFixedStep beforeFixedStep)
{
    DelayedCallManager* calls = GetDelayedCallManager();
    calls->Update(4);
    for (int i = 0; i < fixedSteps; ++i)
    {
        beforeFixedStep();
        GetFixedBehaviourManager().Update();
        calls->Update(1);
    }
    GetBehaviourManager().Update();
    calls->Update(2);
    GetLateBehaviourManager().Update();
    calls->Update(2);
    calls->Update(32);
}
} // namespace BehaviourFrame
