#include "Game/Battle/BattleSequence.h"

#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Foundation/GameClasses.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"

namespace Game
{
GAME_DEFINE_CLASS(BattleActionSequence) {}
GAME_DEFINE_CLASS(BattleSequencePlayer)
{
    ZORVO_METHOD(Update);
}

System::Ref<BattleActionSequence> BattleActionSequence::Create()
{
    return System::New<BattleActionSequence>();
}

void BattleActionSequence::Clear()
{
    // A copy of one blank record: its parts are bytes and an empty block (nothing to count).
    static const sFightInfo blank{};
    lastFlag = false;
    info = blank;
    steps.clear();
    wait = 0;
    next = 0;
    played = 0;
}

namespace
{
// Whether the one reference the caller has is the only one, weak ones included.
bool IsHeldOnlyOnce(const BattleActionSequence& sequence)
{
    return sequence.GetRefCount() == 1 && sequence.m_Weak.load(std::memory_order_relaxed) == nullptr;
}
} // namespace

System::Ref<BattleActionSequence> BattleSequencePlayer::TakeSequence()
{
    while (!m_Spares.empty())
    {
        System::Ref<BattleActionSequence> spare = std::move(m_Spares.back());
        m_Spares.pop_back();
        if (IsHeldOnlyOnce(*spare))
            return spare;
    }
    return BattleActionSequence::Create();
}

void BattleSequencePlayer::Update()
{
    Advance(GameClock::DeltaTime());
}

void BattleSequencePlayer::Advance(float dt)
{
    while (!queue.empty())
    {
        // Held so that a step that resets the battle (and empties the queue) cannot free it.
        const System::Ref<BattleActionSequence> sequence = queue.front();
        if (sequence->wait > 0)
        {
            sequence->wait -= dt;
            return;
        }
        if (sequence->IsDone())
        {
            if (BattleScene::HasInstance())
                BattleScene::Instance()->AddTime(sequence->played);
            if (!queue.empty() && queue.front() == sequence)
            {
                queue.pop_front();
                // Kept for the next record when nothing else holds it.
                if (m_Spares.size() < kSparesKept && IsHeldOnlyOnce(*sequence))
                {
                    sequence->Clear();
                    m_Spares.push_back(sequence);
                }
            }
            continue;
        }
        // Read in place: the held sequence keeps its steps, and their views, through the step.
        const BattleActionSequence::Step& step = sequence->steps[sequence->next++];
        float seconds = 0;
        try
        {
            if (step.first)
                seconds = step.first->RunStep(step.second, sequence->info);
        }
        catch (const System::ManagedException& e)
        {
            ZorvoEngine::Debug::LogError(System::String::Concat(System::String::New("Battle step failed: "),
                                                                e.Get()->get_Message()));
        }
        if (seconds > 0)
        {
            sequence->wait = seconds;
            sequence->played += seconds;
            return;
        }
    }
    if (BattleFlow::HasInstance())
        BattleFlow::Instance()->SetBusy(false);
}
} // namespace Game
