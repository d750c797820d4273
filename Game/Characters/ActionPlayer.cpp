#include "Game/Characters/ActionPlayer.h"

#include "Game/Behaviour/GameClock.h"
#include "Game/Characters/ActorAnimEvents.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ConfigRows.h"
#include "Game/Foundation/GameClasses.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <algorithm>

namespace Game
{
GAME_DEFINE_CLASS(ActionPlayer)
{
    ZORVO_METHOD(Update);
}

Hook<void(const std::any&, int32_t, int32_t)>& ActionPlayer::HitSink()
{
    static Hook<void(const std::any&, int32_t, int32_t)> sink{"ActionPlayer", "HitSink"};
    return sink;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kHitSinkMade = (ActionPlayer::HitSink(), true);

void ActionPlayer::AddClip(int32_t clip) { m_Clips.push_back(clip); }

std::vector<ActionPlayer::ClipTiming> ActionPlayer::Timings()
{
    // A timing's first value is the clip's length in milliseconds, its second the clip's hits.
    const Ref<ActorModel> model = get_gameObject()->GetComponent<ActorModel>();
    const ModelTimingRow* row = IsDead(model.Get()) ? nullptr : ConfigTables::FindModelTimingRow(model->TimingRowId());
    std::vector<ClipTiming> timings;
    float start = 0;
    for (int32_t clip : m_Clips)
    {
        ModelTiming timing{};
        if (row != nullptr && row->timings.Get() != nullptr)
            row->timings->TryGetValue(static_cast<uint8_t>(clip), timing);
        const float length = static_cast<float>(std::max(0, timing.Value0)) / 1000.0f;
        timings.push_back({clip, start, length, std::max(0, timing.Value4)});
        start += length;
    }
    return timings;
}

void ActionPlayer::Play(std::any part, const std::vector<uint8_t>& clips)
{
    m_Part = std::move(part);
    m_Clips.assign(clips.begin(), clips.end());
    m_Timings = Timings();
    m_HitTotal = 0;
    m_HitTimes.clear();
    for (const ClipTiming& t : m_Timings)
    {
        m_HitTotal += t.hits;
        // A clip's hits split its length evenly: k of h at (k + 1) / (h + 1).
        for (int32_t k = 0; k < t.hits; ++k)
            m_HitTimes.push_back(t.start + t.length * static_cast<float>(k + 1) / static_cast<float>(t.hits + 1));
    }
    // Clips that count no hits still strike once, when the last one ends.
    if (m_HitTimes.empty())
        m_HitTimes.push_back(m_Timings.empty() ? 0.0f : m_Timings.back().start + m_Timings.back().length);
    m_HitsDealt = 0;
    m_Elapsed = 0;
    m_Playing = true;
    StartClip(0);
    Advance(0);
}

int32_t ActionPlayer::CurrentClip() const
{
    return m_Playing && m_ClipIndex < m_Timings.size() ? m_Timings[m_ClipIndex].clip : 0;
}

void ActionPlayer::StartClip(size_t index)
{
    m_ClipIndex = index;
    const Ref<ActorModel> model = get_gameObject()->GetComponent<ActorModel>();
    if (IsDead(model.Get()) || IsDead(model->avatar.Get()))
        return;
    IActorAnimator* animator = model->avatar->GetAnimator();
    if (animator != nullptr && animator->IsAlive())
        animator->SetInteger(ActorAnimEvents::ActionParam(), index < m_Timings.size() ? m_Timings[index].clip : 0);
}

void ActionPlayer::DealHit()
{
    const int32_t hit = static_cast<int32_t>(m_HitsDealt++);
    if (HitSink())
        HitSink()(m_Part, hit, std::max(1, m_HitTotal));
}

void ActionPlayer::Advance(float seconds)
{
    if (!m_Playing)
        return;
    m_Elapsed += seconds;
    while (m_HitsDealt < m_HitTimes.size() && m_HitTimes[m_HitsDealt] <= m_Elapsed)
        DealHit();
    size_t index = m_ClipIndex;
    while (index < m_Timings.size() && m_Elapsed >= m_Timings[index].start + m_Timings[index].length)
        ++index;
    if (index != m_ClipIndex)
        StartClip(index);
    if (index >= m_Timings.size() && m_HitsDealt >= m_HitTimes.size())
        m_Playing = false;
}

void ActionPlayer::Update()
{
    // An idle player keeps no clock (Advance would return at once): the speed is asked only while it plays.
    if (!m_Playing)
        return;
    const float factor = ActorAnimEvents::BattleFactorSource() ? ActorAnimEvents::BattleFactorSource()() : 1.0f;
    Advance(factor > 0 ? GameClock::DeltaTime() / factor : GameClock::DeltaTime());
}

void ActionPlayer::Clear()
{
    while (m_Playing && m_HitsDealt < m_HitTimes.size())
        DealHit();
    if (m_Playing)
        StartClip(m_Timings.size());
    m_Playing = false;
    m_Part.reset();
    m_Clips.clear();
    m_Timings.clear();
    m_HitTimes.clear();
    m_HitsDealt = 0;
    m_HitTotal = 0;
}
} // namespace Game
