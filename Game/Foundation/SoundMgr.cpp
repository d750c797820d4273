#include "Game/Foundation/SoundMgr.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/GameRandom.h"
#include "Game/Log/GameLog.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Scene/HomeSceneManager.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RandomBindings.h"
#include "ScriptingAPI/Web/WebBindings.h"

#include <cstdio>

namespace Game
{
GAME_DEFINE_CLASS(SoundMgr)
{
    ZORVO_METHOD(Update);
    ZORVO_REGISTER_FIELD(System::Ref<ClipCache>, m_ClipCache, Private)
}

SoundMgr::ClipCache& SoundMgr::Clips()
{
    if (!m_ClipCache.Get())
        m_ClipCache = System::New<ClipCache>();
    return *m_ClipCache;
}

GAME_DEFINE_CLASS(MusicPlayer)
{
    ZORVO_METHOD(Awake);
    ZORVO_METHOD(Update);
    ZORVO_METHOD(OnDestroy);
}

GAME_DEFINE_CLASS(EffectPlayer)
{
    ZORVO_METHOD(Awake);
    ZORVO_METHOD(Update);
    ZORVO_METHOD(OnDestroy);
}

namespace
{
bool Alive(const System::Object* object) { return !IsDead(object); }

void DestroyPlayerObject(const Ref<EffectPlayer>& player)
{
    if (Alive(player.Get()))
        ZorvoEngine::ObjectAPI::DestroyObject(Ref<ZorvoEngine::Object>(player->CachedGameObject().Get()));
}

bool EffectsOn() { return SettingsStore::Instance()->IsOption4Set(); }
bool MusicOn() { return SettingsStore::Instance()->IsOption3Set(); }
} // namespace

// ---- SoundMgr ----

Ref<String> SoundMgr::ClipPath(int32_t id)
{
    char name[32];
    std::snprintf(name, sizeof(name), "sound_%d", id);
    char path[64];
    std::snprintf(path, sizeof(path), "Sounds/%s", name);
    return String::New(path);
}

void SoundMgr::PlaySound(int32_t id, int32_t mix, float pitch)
{
    if (id < 1 || muteUntilLogin)
        return;
    if (id > 1000)
        m_LastKind = 1;
    else
    {
        if (id == m_CurrentMusicId)
            return;
        m_CurrentMusicId = id;
        m_LastKind = 0;
    }
    if (id >= 2000 && id <= 3999)
        mix = 1;
    if (id >= 4001 && id <= 4999 && HomeSceneManager::Instance()->GetSceneMode() == 3)
        mix = 1;
    if (m_LastKind == 1 && !EffectsOn())
        return;
    if (m_LastKind == 0 && !MusicOn())
    {
        m_CurrentMusicId = 0;
        return;
    }
    if (HasCachedClip(id))
        PlayLoaded(id, m_LastKind, mix, pitch);
    else
        LoadAndPlay(id, m_LastKind, true, mix, pitch);
}

void SoundMgr::LoadAndPlay(int32_t id, int32_t kind, bool playAfterwards, int32_t mix, float pitch)
{
    Ref<String> path = ClipPath(id);
    if (HasCachedClip(id))
        return;
    Ref<ZorvoEngine::Object> loaded = ZorvoEngine::Resources::Load(path);
    if (!Alive(loaded.Get()))
    {
        GAME_LOG3(String::New("SoundMgr: no clip at {0}"), path);
        return;
    }
    Ref<ZorvoEngine::AudioClip> clip;
    if (loaded->GetClass() == ZorvoEngine::AudioClip::StaticClass())
        clip = System::As<ZorvoEngine::AudioClip>(loaded);
    if (kind == 1)
        Clips().set_Item(id, clip);
    else
    {
        Ref<ZorvoEngine::AudioSource> source = MusicPlayer::Instance()->Source();
        if (Alive(source->get_clip().Get()))
            source->set_clip(nullptr);
        source->set_volume(m_MusicVolume);
        source->set_clip(clip);
    }
    if (playAfterwards)
        PlayLoaded(id, kind, mix, pitch);
}

void SoundMgr::PlayLoaded(int32_t id, int32_t kind, int32_t mix, float pitch)
{
    if (kind == 1)
        PlayEffect(id, false, mix, pitch);
    else if (kind == 0 && id <= 1000)
    {
        Ref<MusicPlayer> music = MusicPlayer::Instance();
        music->Stop();
        music->Play(true);
    }
    else
        GAME_LOG1(String::New("SoundMgr: sound {0} of kind {1} is not played"), id, kind);
}

void SoundMgr::PlayEffect(int32_t id, bool loop, int32_t mix, float pitch)
{
    if (id < 1000)
        return;
    m_EffectVolume = id >= 4000 && id <= 4200 ? kLoudEffectVolume : kEffectVolume;
    Ref<ZorvoEngine::AudioClip> cached;
    if (!HasCachedClip(id) || !m_ClipCache->TryGetValue(id, cached))
        return;
    if (mix == 0 && IsClickSound(id) && !m_EffectPlayers.empty())
        return;
    Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>();
    Ref<EffectPlayer> player = go->AddComponent<EffectPlayer>();
    player->soundId = id;
    Ref<ZorvoEngine::AudioSource> source = player->Source();
    source->set_clip(cached);
    source->set_volume(m_EffectVolume);
    source->set_loop(loop);
    if (mix == 0)
    {
        m_EffectPlayers.push_back(player);
        KeepNewestEffect();
    }
    else if (mix == 2)
    {
        if (id >= 4000)
            m_EffectPlayers.push_back(player);
        RemoveEffects([](EffectPlayer& p) { return p.soundId < 4000; });
    }
    else
        m_EffectPlayers.push_back(player);
    player->PlayWithPitch(pitch);
}

void SoundMgr::KeepNewestEffect()
{
    while (m_EffectPlayers.size() > 1)
    {
        Ref<EffectPlayer> first = m_EffectPlayers.front();
        if (Alive(first.Get()))
        {
            first->Release();
            DestroyPlayerObject(first);
        }
        m_EffectPlayers.erase(m_EffectPlayers.begin());
    }
}

template<class Match>
void SoundMgr::RemoveEffects(Match&& match)
{
    for (size_t i = 0; i < m_EffectPlayers.size();)
    {
        Ref<EffectPlayer> player = m_EffectPlayers[i];
        // A player whose object is gone is dropped as well: nothing can reach it any more.
        if (!Alive(player.Get()) || match(*player))
        {
            if (Alive(player.Get()))
            {
                player->Release();
                DestroyPlayerObject(player);
            }
            m_EffectPlayers.erase(m_EffectPlayers.begin() + long(i));
        }
        else
            ++i;
    }
}

void SoundMgr::StopMusic()
{
    MusicPlayer::Instance()->Stop();
    m_CurrentMusicId = 0;
}

void SoundMgr::StopEffect(int32_t id)
{
    RemoveEffects([id](EffectPlayer& p) { return p.soundId == id; });
}

void SoundMgr::PurgeFinishedEffects()
{
    RemoveEffects([](EffectPlayer& p) { return !p.IsPlaying(); });
}

void SoundMgr::PlayRowVoice(const EffectDisplayRow& row)
{
    if (m_SkipNextRowVoice)
    {
        m_SkipNextRowVoice = false;
        return;
    }
    const int32_t r = ZorvoEngine::Random::Range(1, 11);
    PlaySound(r <= 5 && row.soundId2 != 0 ? row.soundId2 : row.soundId1, 0, 1.0f);
}

void SoundMgr::PlayRowSound(const EffectDisplayRow& row, int32_t which)
{
    if (which == 1)
        PlaySound(row.soundId2, 1, 1.0f);
    else
        PlaySound(row.soundId1, 0, 1.0f);
}

void SoundMgr::PlayRoleVoice(uint16_t roleId, int32_t index)
{
    m_SkipNextRowVoice = true;
    RoleRow role = ConfigTables::GetRoleRow(roleId);
    Ref<System::Array<uint16_t>> ids = role.appearanceIds;
    if (ids == nullptr)
        System::ThrowNullReferenceException();
    if (index < 0 || index >= ids->get_Length())
        System::ThrowIndexOutOfRangeException();
    EffectDisplayRow display = ConfigTables::GetEffectDisplayRow(ids->Data()[index]);
    PlaySound(display.soundId1, 0, 1.0f);
    GAME_LOG1(String::New("SoundMgr: role voice of display row {0}"), display.id);
}

void SoundMgr::PlayIntroVoice(bool enabled)
{
    if (!enabled || !IntroVoiceSource())
        return;
    const std::array<int32_t, 6> voices = IntroVoiceSource()();
    // One of the first five; the sixth entry is never picked.
    const int32_t index = GameRandomBetween(0, 4);
    PlaySound(voices[static_cast<size_t>(index)], 0, 1.0f);
}

void SoundMgr::MuteMusic(bool muted)
{
    m_MusicVolume = muted ? 0.0f : 0.5f;
    m_MusicVolumeList.OnNext(m_MusicVolume);
}

void SoundMgr::MuteEffects(bool muted)
{
    m_EffectVolume = muted ? 0.0f : kEffectVolume;
    m_EffectsVolumeList.OnNext(m_EffectVolume);
}

void SoundMgr::SetListVolume(Subject<float>& list, float volume)
{
    if (volume >= 0.0f)
        list.OnNext(volume);
}

// ---- MusicPlayer ----

void MusicPlayer::Awake()
{
    Ref<SoundMgr> manager = SoundMgr::Instance();
    CachedTransform()->SetParent(manager->CachedTransform());
    m_Source = CachedGameObject()->AddComponent<ZorvoEngine::AudioSource>();
    m_Source->set_loop(true);
    m_KeepPlaying = true;
    m_ResumeTime = GameClock::RealTime();
    m_VolumeSubscription = std::make_shared<Observer<float>>();
    System::WeakRef<MusicPlayer> self{Ref<MusicPlayer>(this)};
    m_VolumeSubscription->Subscribe(&manager->MusicVolumeList(), [self](const float& v) {
        if (Ref<MusicPlayer> p = self.Lock(); Alive(p.Get()))
            p->SetVolume(v);
    });
}

void MusicPlayer::OnDestroy()
{
    if (m_VolumeSubscription)
        m_VolumeSubscription->Unsubscribe();
}

void MusicPlayer::Play(bool keepPlaying)
{
    m_KeepPlaying = keepPlaying;
    m_Source->Play();
}

void MusicPlayer::Stop()
{
    m_KeepPlaying = false;
    m_Source->Stop();
}

void MusicPlayer::PauseFor(float seconds)
{
    m_KeepPlaying = false;
    m_PauseRequested = true;
    m_Paused = false;
    m_ResumeTime = double(GameClock::RealTime()) + double(seconds);
}

void MusicPlayer::Update()
{
    if (m_PauseRequested)
    {
        m_Source->Pause();
        m_PauseRequested = false;
        m_Paused = true;
    }
    if (m_KeepPlaying)
    {
        if (!m_Source->get_isPlaying())
            m_Source->Play();
        return;
    }
    if (double(GameClock::RealTime()) > m_ResumeTime && m_Paused)
    {
        m_Source->UnPause();
        m_KeepPlaying = true;
        m_Paused = false;
    }
}

void MusicPlayer::SetLoop(bool loop) { m_Source->set_loop(loop); }
void MusicPlayer::SetMute(bool mute) { m_Source->set_mute(mute); }
bool MusicPlayer::IsMuted() { return m_Source->get_mute(); }
void MusicPlayer::SetVolume(float volume) { m_Source->set_volume(volume); }

// ---- EffectPlayer ----

void EffectPlayer::Awake()
{
    m_Source = CachedGameObject()->GetComponent<ZorvoEngine::AudioSource>();
    if (!Alive(m_Source.Get()))
        m_Source = CachedGameObject()->AddComponent<ZorvoEngine::AudioSource>();
    Ref<SoundMgr> manager = SoundMgr::Instance();
    m_VolumeSubscription = std::make_shared<Observer<float>>();
    System::WeakRef<EffectPlayer> self{Ref<EffectPlayer>(this)};
    m_VolumeSubscription->Subscribe(&manager->EffectsVolumeList(), [self](const float& v) {
        if (Ref<EffectPlayer> p = self.Lock(); Alive(p.Get()))
            p->SetVolume(v);
    });
    CachedTransform()->SetParent(manager->CachedTransform());
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(CachedGameObject().Get()), String::New(kObjectName));
}

void EffectPlayer::OnDestroy()
{
    if (m_VolumeSubscription)
        m_VolumeSubscription->Unsubscribe();
}

void EffectPlayer::Update()
{
    if (Alive(m_Source.Get()) && !m_Source->get_loop() && !m_Source->get_isPlaying())
    {
        m_Source->Stop();
        m_Playing = false;
    }
}

void EffectPlayer::PlayWithPitch(float pitch)
{
    if (!Alive(m_Source.Get()))
        return;
    m_Source->set_pitch(pitch);
    m_Source->Play();
    m_Playing = true;
}

void EffectPlayer::Release()
{
    if (m_VolumeSubscription)
        m_VolumeSubscription->Unsubscribe();
    if (!Alive(m_Source.Get()))
        return;
    m_Playing = false;
    m_Source->set_mute(true);
    m_Source->Stop();
}

void EffectPlayer::SetLoop(bool loop) { m_Source->set_loop(loop); }
void EffectPlayer::SetMute(bool mute) { m_Source->set_mute(mute); }
void EffectPlayer::SetVolume(float volume) { m_Source->set_volume(volume); }
void EffectPlayer::Stop() { m_Source->Stop(); }

// ---- SoundUtil ----

void SoundUtil::Play(int32_t id)
{
    if (!suppressSounds)
        SoundMgr::Instance()->PlaySound(id, 0, 1.0f);
}

void SoundUtil::PlayRoleVoice(uint16_t roleId) { SoundMgr::Instance()->PlayRoleVoice(roleId, 0); }
void SoundUtil::MuteEffects(bool muted) { SoundMgr::Instance()->MuteEffects(muted); }
} // namespace Game
