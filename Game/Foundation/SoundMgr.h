#pragma once
// Game audio by sound id: ids 1-1000 are music tracks played on one looping source of the music
// player, ids above 1000 effects, each on a short-lived effect player of its own. Two settings switch
// music and effects, the mix argument decides whether a new effect replaces, joins or thins out the
// effects already sounding, and the music can be paused for a while.

#include "Game/Foundation/Hook.h"
#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/Observable.h"
#include "Platform/Managed/Dictionary.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Game
{
struct EffectDisplayRow;
class EffectPlayer;

class SoundMgr final : public MonoSingleton<SoundMgr>
{
    ZORVO_CLASS(SoundMgr, MonoSingleton<SoundMgr>)

public:
    static constexpr float kEffectVolume = 0.6f;
    static constexpr float kLoudEffectVolume = 1.2f;

    // Set by the start-up sequence, cleared when the login window opens: while set, PlaySound does
    // nothing.
    static inline bool muteUntilLogin = false;

    // mix 0: a normal request; the battle passes 1; pitch 1.0 for most callers.
    void PlaySound(int32_t id, int32_t mix = 0, float pitch = 1.0f);
    void StopMusic();
    void StopEffect(int32_t id);
    // Runs once per frame as the component's update.
    void PurgeFinishedEffects();
    void Update() { PurgeFinishedEffects(); }
    int32_t EffectCount() const { return int32_t(m_EffectPlayers.size()); }
    // One of the row's two sound ids (the voice of an effect display row).
    void PlayRowVoice(const EffectDisplayRow& row);
    // which 1: the second sound id with mix 1; otherwise the first with mix 0.
    void PlayRowSound(const EffectDisplayRow& row, int32_t which);
    // The voice a role's row lists at the index; the next PlayRowVoice is swallowed.
    void PlayRoleVoice(uint16_t roleId, int32_t index);
    void PlayRoleSound(uint16_t roleId, int32_t which) { PlayRoleVoice(roleId, which); }
    // Plays one of the first five voices of the intro stage's current list, picked at random.
    void PlayIntroVoice(bool enabled);
    // The intro stage's current voice list, installed by the game's start-up (none: no voice).
    using IntroVoices = Hook<std::array<int32_t, 6>()>;
    static IntroVoices& IntroVoiceSource()
    {
        static IntroVoices source{"SoundMgr", "IntroVoiceSource"};
        return source;
    }
    // Made at load, so that the composition's check finds it before the first call.
    static inline const bool s_IntroVoiceSourceMade = (IntroVoiceSource(), true);
    void MuteMusic(bool muted);
    void MuteEffects(bool muted);
    Subject<float>& EffectsVolumeList() { return m_EffectsVolumeList; }
    Subject<float>& MusicVolumeList() { return m_MusicVolumeList; }
    static void SetListVolume(Subject<float>& list, float volume);
    static bool IsClickSound(int32_t id) { return id >= 1001 && id <= 1003; }
    // The resource path of a sound id's clip.
    static System::Ref<System::String> ClipPath(int32_t id);

    int32_t CurrentMusicId() const { return m_CurrentMusicId; }
    float MusicVolume() const { return m_MusicVolume; }
    float EffectVolume() const { return m_EffectVolume; }
    bool HasCachedClip(int32_t id) const { return m_ClipCache.Get() && m_ClipCache->ContainsKey(id); }
    const std::vector<System::Ref<EffectPlayer>>& EffectPlayers() const { return m_EffectPlayers; }

private:
    void LoadAndPlay(int32_t id, int32_t kind, bool playAfterwards, int32_t mix, float pitch);
    void PlayLoaded(int32_t id, int32_t kind, int32_t mix, float pitch);
    void PlayEffect(int32_t id, bool loop, int32_t mix, float pitch);
    void KeepNewestEffect();
    template<class Match>
    void RemoveEffects(Match&& match);

    int32_t m_CurrentMusicId = 0;
    int32_t m_LastKind = 0;
    float m_MusicVolume = 1.0f;
    float m_EffectVolume = kEffectVolume;
    bool m_SkipNextRowVoice = false;
    // The loaded effect clips by sound id, a field the asset unload's scan walks (a clip only the
    // cache held would otherwise go, and its sound with it).
    using ClipCache = System::Dictionary<int32_t, System::Ref<ZorvoEngine::AudioClip>>;
    System::Ref<ClipCache> m_ClipCache;
    ClipCache& Clips();
    std::vector<System::Ref<EffectPlayer>> m_EffectPlayers;
    Subject<float> m_EffectsVolumeList;
    Subject<float> m_MusicVolumeList;
};

class MusicPlayer final : public MonoSingleton<MusicPlayer>
{
    ZORVO_CLASS(MusicPlayer, MonoSingleton<MusicPlayer>)

public:
    void Awake();
    void Update();
    void OnDestroy();
    void Play(bool keepPlaying);
    void Stop();
    void PauseFor(float seconds);
    void SetLoop(bool loop);
    void SetMute(bool mute);
    bool IsMuted();
    void SetVolume(float volume);
    System::Ref<ZorvoEngine::AudioSource> Source() const { return m_Source; }
    bool IsPaused() const { return m_Paused; }
    bool KeepsPlaying() const { return m_KeepPlaying; }

private:
    System::Ref<ZorvoEngine::AudioSource> m_Source;
    bool m_KeepPlaying = false;
    bool m_PauseRequested = false;
    bool m_Paused = false;
    double m_ResumeTime = 0;
    std::shared_ptr<Observer<float>> m_VolumeSubscription;
};

class EffectPlayer final : public GameBehaviour
{
    ZORVO_CLASS(EffectPlayer, GameBehaviour)

public:
    static constexpr const char* kObjectName = "EffectPlayer";

    void Awake();
    void Update();
    void OnDestroy();
    void PlayWithPitch(float pitch);
    void Release();
    void SetLoop(bool loop);
    void SetMute(bool mute);
    void SetVolume(float volume);
    void Stop();

    int32_t soundId = 0;
    System::Ref<ZorvoEngine::AudioSource> Source() const { return m_Source; }
    bool IsPlaying() const { return m_Playing; }

private:
    System::Ref<ZorvoEngine::AudioSource> m_Source;
    bool m_Playing = false;
    std::shared_ptr<Observer<float>> m_VolumeSubscription;
};

// Static helpers for feature code.
class SoundUtil
{
public:
    static void Play(int32_t id);
    static void PlayRoleVoice(uint16_t roleId);
    static void MuteEffects(bool muted);
    // Set while the login start-up loads: requests through Play are dropped.
    static inline bool suppressSounds = false;
};
} // namespace Game
