#pragma once
// The presentation of played actions: each fight record becomes an action sequence, a list of
// steps on the views of the units it involves (the actor, its combo partner, the reacting unit).
// The sequence player runs the queued sequences one after another in the frame update, waiting
// out the seconds each step returns, and lets the battle flow go on once its queue is empty.

#include "Game/Battle/BattleRecords.h"
#include "Game/Behaviour/GameBehaviour.h"

#include <deque>
#include <utility>
#include <vector>

namespace Game
{
class BattleUnitView;

class BattleActionSequence final : public System::Object
{
    ZORVO_CLASS(BattleActionSequence, System::Object)

public:
    // One step: the view that runs it and its number (1-14, BattleUnitView::RunStep).
    using Step = std::pair<System::Ref<BattleUnitView>, int32_t>;

    System::Boolean lastFlag;
    sFightInfo info;
    std::vector<Step> steps;
    float wait = 0;
    size_t next = 0;
    // The seconds its steps returned so far (the battle's time once the sequence is done).
    float played = 0;

    static System::Ref<BattleActionSequence> Create();
    // As Create leaves it: no record, no steps (their room kept), nothing played.
    void Clear();
    void SetRecord(const sFightInfo& record) { info = record; }
    void SetRecord(sFightInfo&& record) { info = std::move(record); }
    void AddStep(System::Ref<BattleUnitView> view, int32_t step) { steps.emplace_back(std::move(view), step); }
    bool IsDone() const { return next >= steps.size(); }
};

class BattleSequencePlayer final : public MonoSingleton<BattleSequencePlayer>
{
    ZORVO_CLASS(BattleSequencePlayer, MonoSingleton<BattleSequencePlayer>)

public:
    System::Boolean flag;
    std::deque<System::Ref<BattleActionSequence>> queue;

    void Enqueue(const System::Ref<BattleActionSequence>& sequence) { queue.push_back(sequence); }
    // An empty sequence: a played one that nothing else holds any more, else a new one.
    System::Ref<BattleActionSequence> TakeSequence();
    void ResetFlag() { flag = false; }
    bool IsEmpty() const { return queue.empty(); }
    // Forgets every queued sequence (a reset battle shows nothing more of its actions).
    void Clear() { queue.clear(); }
    // Waits out the running step's time, runs the following steps (a step that throws is logged
    // and the sequence goes on), drops finished sequences adding their time to the battle's, and
    // clears the flow's busy flag once nothing is queued.
    void Update();
    // The same with an explicit frame time (the flow's tools and tests).
    void Advance(float dt);

private:
    static constexpr size_t kSparesKept = 32;
    // Played sequences, emptied, kept for TakeSequence.
    std::vector<System::Ref<BattleActionSequence>> m_Spares;
};
} // namespace Game
