#pragma once
// One spawned visual effect: a particle prefab chosen by effect kind and id, placed under a parent
// with offsets, played for a duration at a speed and reported to an optional finish callback. The
// effect manager (EffectManager.h) creates the records, runs their set-up routine and advances
// them every frame; windows, battle and scene code keep the returned record as a handle to stop,
// replay or poll it.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/Enumerator.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <functional>

namespace Game
{
class EffectData;
using EffectFinishedHandler = std::function<void(const System::Ref<EffectData>&)>;

// The duration an effect prefab declares on its root, in seconds (used when a spawn gives none).
#define GAME_EFFECT_DURATION_FIELDS(F) F(float, duration, ::System::Fields::Public)

class EffectDuration final : public GameBehaviour
{
    ZORVO_CLASS(EffectDuration, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_EFFECT_DURATION_FIELDS)

public:
    EffectDuration() : duration(0) {}
};

class EffectData final : public System::Object
{
    ZORVO_CLASS(EffectData, System::Object)

public:
    // Flags 1-8 (5 and 6 unused).
    static constexpr int32_t kPlaying = 1;
    static constexpr int32_t kFinished = 2;
    static constexpr int32_t kLoop = 3;
    static constexpr int32_t kAbsolute = 4;
    static constexpr int32_t kStopped = 7;
    static constexpr int32_t kWorldOffset = 8;
    // The layer every effect of kind 0 takes.
    static constexpr int32_t kKindZeroLayer = 5;
    // How long a placeholder (full effects off, not essential) lives.
    static constexpr float kPlaceholderSeconds = 0.5f;
    static constexpr const char* kPlaceholderName = "EffectPlaceholder";

    uint8_t flags = 0;
    int32_t layer = 0;
    float speed = 0;
    float startTime = 0;
    float duration = 0;
    ZorvoEngine::Vector3 positionOffset{0, 0, 0};
    ZorvoEngine::Vector3 rotationOffset{0, 0, 0};
    ZorvoEngine::Vector3 scaleOffset{0, 0, 0};
    System::Ref<ZorvoEngine::GameObject> instance;
    System::Ref<ZorvoEngine::Transform> parent;
    EffectFinishedHandler onFinished;
    System::Ref<System::Array<System::Ref<ZorvoEngine::ParticleSystem>>> particleSystems;
    System::Ref<System::Array<System::Ref<ZorvoEngine::Animator>>> animators;
    uint8_t kind = 0;
    uint16_t effectId = 0;

    bool HasFlag(int32_t flag) const { return (flags & (1u << (flag - 1))) != 0; }
    void SetFlag(int32_t flag, bool on)
    {
        const uint8_t bit = static_cast<uint8_t>(1u << (flag - 1));
        flags = on ? static_cast<uint8_t>(flags | bit) : static_cast<uint8_t>(flags & ~bit);
    }
    // Kind in the low byte, id in the upper 16 bits.
    uint32_t Key() const { return static_cast<uint32_t>(kind) | static_cast<uint32_t>(effectId) << 16; }

    // Shows a stopped effect again and plays its particle systems.
    void Play();
    // Stops and clears the particles and hides the instance; the timer stands still until Play.
    void Stop();
    bool IsFinished() const { return HasFlag(kFinished); }
    // Still the effect it was spawned as: neither finished nor freed.
    bool IsLive() const { return effectId != 0 && !HasFlag(kFinished); }
    // Once per frame step: the playing flag by the game time (the step passes the time it read).
    void UpdateTimer();
    void UpdateTimer(float now)
    {
        if (HasFlag(kStopped))
            return;
        if (HasFlag(kPlaying))
        {
            if (duration > 0 && now >= startTime + duration)
                SetFlag(kPlaying, false);
        }
        else if (now >= startTime)
            SetFlag(kPlaying, true);
    }
    // The callback once (kept when it throws; the error is swallowed).
    void InvokeFinished();
    // Particles stopped and cleared, the instance back under the manager (world position kept) and
    // hidden.
    void Detach();
    // The instance destroyed at the end of the frame and every field back to its empty value.
    void Reset();
    // The set-up routine of this record, to be started with CoroutineMgr::Start.
    System::Ref<System::IEnumerator> StartSetUp();
    // Effects loaded even while full effects are off.
    static bool IsEssential(uint8_t kind, uint16_t id);

    // The parent it attaches to: its own while alive, else the manager's transform.
    System::Ref<ZorvoEngine::Transform> AttachParent() const;

private:
    System::Ref<System::IEnumerator> SetUpRoutine();
};
} // namespace Game
