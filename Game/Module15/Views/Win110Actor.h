#pragma once
// The animated parts of window 110's bout: the actor model on the window, which plays one sequence
// per kind of tap and outcome with its sound and a state for the result; the tap hint, whose
// animation stops at every tap and comes back after five seconds without one; and the hopping
// letters of the auto-mode label.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/TappingBout/Win110Calls.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/List.h"

#include <array>
#include <cstdint>

namespace Game
{
class Win110View;

class Win110Actor final : public System::Object, public Win110ActorCalls
{
    ZORVO_CLASS(Win110Actor, System::Object)

public:
    enum State : uint32_t
    {
        kIdle = 0,
        kTap = 1,
        kDouble = 2,
        kPenalty = 3,
        kStall = 4
    };
    // The effect display rows of the models the actor is picked from.
    static constexpr std::array<uint16_t, 5> kModels = {1, 2, 3, 4, 1};
    // The animator states by the members of the actor animation kinds (1 tap, 2 double, 3 penalty,
    // 5 result, 6 no result) and the penalty's further state.
    static constexpr const char16_t* kStateNames[7] = {u"Idle", u"Attack", u"Skill", u"Hit", u"", u"Skill", u"Idle"};
    static constexpr const char16_t* kPenaltyFurtherState = u"Death";
    static constexpr int32_t kTapSound = 1052, kDoubleSound = 1053, kPenaltySound = 1054, kStallSound = 1055;
    static constexpr float kScale = 200.0f;
    // The display data's actor id.
    static constexpr int32_t kActorId = 50001;

    // Starts loading the model under the anchor.
    void Start(const System::Ref<ZorvoEngine::Transform>& anchor, int32_t index, Win110View* window);
    void SetVisible(bool visible);
    void PlayTap() override;
    void PlayDouble() override;
    void PlayPenalty() override;
    void PlayStall() override;
    void PlayResultState();
    void PlayNoResultState();
    void OnSpawned(const System::Ref<ZorvoEngine::GameObject>& object);
    // The first clip of the state's name, its length in seconds (0 without one).
    float ClipLength(const char16_t* state) const;

    uint32_t GetState() const { return state; }
    const System::Ref<ZorvoEngine::GameObject>& GetModel() const { return model; }
    const System::Ref<ZorvoEngine::Animator>& GetAnimator() const { return animator; }
    // Tests and windows without a pooled model give the animator directly.
    void SetAnimator(const System::Ref<ZorvoEngine::Animator>& a);

    System::Ref<System::IEnumerator> SpawnRoutine(System::Ref<ZorvoEngine::Transform> anchor, int32_t index);
    System::Ref<System::IEnumerator> TapRoutine(uint32_t sequence);
    System::Ref<System::IEnumerator> DoubleRoutine(uint32_t sequence);
    System::Ref<System::IEnumerator> PenaltyRoutine(uint32_t sequence);
    System::Ref<System::IEnumerator> StallRoutine(uint32_t sequence);

private:
    void Play(const char16_t* state);
    void SetAnimatorEnabled(bool enabled);
    // The newest sequence alone ends its state.
    void EndSequence(uint32_t sequence);
    void PlayEffect(bool first, bool play);

    System::Ref<ZorvoEngine::GameObject> model;
    System::Ref<ZorvoEngine::Animator> animator;
    System::Ref<System::Array<System::Ref<ZorvoEngine::AnimationClip>>> clips;
    uint32_t state = kIdle;
    uint32_t sequences = 0;
    System::WeakRef<Win110View> window;
};

#define GAME_WIN110_IDLE_HINT_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::Behaviour>, target, Public)                                       \
    F(float, timer, Public)

class Win110IdleHint final : public GameBehaviour
{
    ZORVO_CLASS(Win110IdleHint, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_WIN110_IDLE_HINT_FIELDS)

public:
    static constexpr float kIdleSeconds = 5.0f;
    void Awake();
    void Update();
    void Reset();
};

using WaveLetterList = System::List<System::Ref<ZorvoEngine::GameObject>>;

#define GAME_WAVE_TEXT_FIELDS(F)                                                                 \
    F(System::Ref<WaveLetterList>, letters, Private)                                            \
    F(float, interval, Public)                                                                   \
    F(float, hopTime, Public)                                                                    \
    F(float, hopHeight, Public)                                                                  \
    F(System::Ref<System::String>, text, Private)                                               \
    F(System::Ref<ZorvoEngine::UI::Text>, textTemplate, Private)

class WaveText final : public GameBehaviour
{
    ZORVO_CLASS(WaveText, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_WAVE_TEXT_FIELDS)

public:
    void Ctor();
    void Start();
    System::Ref<System::IEnumerator> WaveRoutine();
    const System::Ref<WaveLetterList>& GetLetters() const { return letters; }
};
} // namespace Game
