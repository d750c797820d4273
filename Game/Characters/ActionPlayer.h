#pragma once
// The player of a battle model's strike: the fighter part it strikes with and the animation clips of
// the strike, played one after another on the model's animator on the game clock (slowed by the
// battle's time factor). Each clip deals its hits (its timing's hit count) spread over its length;
// the battle shows each hit on the part's targets.

#include "Game/Foundation/Hook.h"
#include "Game/Behaviour/GameBehaviour.h"

#include <any>
#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
class ActionPlayer final : public GameBehaviour
{
    ZORVO_CLASS(ActionPlayer, GameBehaviour)

public:
    // Shows one hit of the stored part: (part, hit number from 0, hit total). The battle installs it.
    static Hook<void(const std::any& part, int32_t hit, int32_t total)>& HitSink();

    // Counts the players ever made: a holder that found none on an object looks again only when this
    // has changed.
    ActionPlayer() { ++MadeCount(); }
    static uint64_t& MadeCount()
    {
        static uint64_t made = 0;
        return made;
    }

    // Queues a clip after those already stored.
    void AddClip(int32_t clip);
    // Stores the part and the clips, counts their hits and starts with the first clip; hits due at
    // once (clips without length) are dealt before it returns.
    void Play(std::any part, const std::vector<uint8_t>& clips);
    // Sum of the clips' hit counts from the model's timing row (0 without a model or row).
    int32_t GetHitTotal() const { return m_HitTotal; }
    // Forgets the part and stops; hits still owed are dealt first, so no target misses its hit.
    void Clear();
    bool IsPlaying() const { return m_Playing; }
    // The clip being played, or 0.
    int32_t CurrentClip() const;
    void Update();
    // Plays on by seconds of battle time (the frame's time over the battle's time factor).
    void Advance(float seconds);

private:
    struct ClipTiming
    {
        int32_t clip;
        float start, length;
        int32_t hits;
    };
    void DealHit();
    void StartClip(size_t index);
    std::vector<ClipTiming> Timings();

    std::any m_Part;
    std::vector<int32_t> m_Clips;
    std::vector<ClipTiming> m_Timings;
    // Hit moments in seconds from the start, in order, and how many were dealt.
    std::vector<float> m_HitTimes;
    size_t m_HitsDealt = 0;
    int32_t m_HitTotal = 0;
    float m_Elapsed = 0;
    size_t m_ClipIndex = 0;
    bool m_Playing = false;
};
} // namespace Game
