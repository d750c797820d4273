// The game's sound manager over the audio layer: music and effect requests by sound id, the mix
// rules, the settings switches, the music pause and the volume lists.
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Foundation/SoundMgr.h"
#include "Platform/Managed/Exception.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Platform/Audio/fmod.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/SceneLoading/ResourceManager.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/Sound/SoundTestEngine.h"
#include "Runtime/SceneLoading/UnloadUnusedAssets.h"
#include "Tests/Support/FreshProcess.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ThrownClass.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

using namespace Game;
using System::Ref;

namespace SoundMgrTesting
{
std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A one-second clip of the sound id, found by its resource path.
void AddClip(int32_t id)
{
    ResourceManager& resources = *GetResourceManagerPtr();
    const std::string key = Lower(SoundMgr::ClipPath(id)->ToUtf8());
    if (resources.m_Container.count(key) != 0)
        return;
    ::AudioClip* clip = static_cast<::AudioClip*>(ProduceObject(ClassID_AudioClip, 0, kMemAudio, kCreateObjectDefault));
    clip->ResetToDefaults();
    clip->InitUserSound("clip", 44100, 1, 44100, false);
    std::vector<float> data(44100, 0.25f);
    clip->SetData(data.data(), 44100, 0);
    resources.m_Container.insert({key, PPtr<Object>(clip->GetInstanceID())});
}

std::string ExceptionTextOf(const std::function<void()>& f)
{
    return ManagedTest::ThrownClass(f, "no exception");
}

class SoundMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartSoundEngine();
        for (int32_t id : {5, 6, 1002, 1010, 1011, 1012, 2500, 3000, 4100, 4300, 4500})
            AddClip(id);
        SettingsStore::Instance()->SetOption3(true);
        SettingsStore::Instance()->SetOption4(true);
        HomeSceneManager::Instance()->sceneMode = 0;
        sounds = SoundMgr::Instance();
        ASSERT_NE(sounds, nullptr);
    }
    void TearDown() override
    {
        sounds->StopMusic();
        for (const Ref<EffectPlayer>& p : std::vector<Ref<EffectPlayer>>(sounds->EffectPlayers()))
            sounds->StopEffect(p->soundId);
        BehaviourTest::Frame();
    }
    std::vector<int32_t> Tracked() const
    {
        std::vector<int32_t> ids;
        for (const Ref<EffectPlayer>& p : sounds->EffectPlayers())
            ids.push_back(p->soundId);
        return ids;
    }
    ::AudioSource& NativeOf(const Ref<ZorvoEngine::AudioSource>& source)
    {
        return *static_cast<::AudioSource*>(GetCachedNativePointer(source.Get()));
    }
    Ref<SoundMgr> sounds;
};
} // namespace SoundMgrTesting
using namespace SoundMgrTesting;

TEST_F(SoundMgrTest, MusicPlaysOnceAndSwitchesTracks)
{
    sounds->PlaySound(5, 0, 1.0f);
    EXPECT_EQ(sounds->CurrentMusicId(), 5);
    Ref<ZorvoEngine::AudioSource> music = MusicPlayer::Instance()->Source();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->get_isPlaying());
    EXPECT_TRUE(music->get_loop());
    Ref<ZorvoEngine::AudioClip> first = music->get_clip();
    sounds->PlaySound(5, 0, 1.0f);
    EXPECT_EQ(music->get_clip(), first) << "the same track again does nothing";
    sounds->PlaySound(6, 0, 1.0f);
    EXPECT_EQ(sounds->CurrentMusicId(), 6);
    EXPECT_NE(music->get_clip(), first);
    EXPECT_TRUE(music->get_isPlaying());
    for (int32_t ignored : {0, -3})
        sounds->PlaySound(ignored, 0, 1.0f);
    EXPECT_EQ(sounds->CurrentMusicId(), 6);
}

TEST_F(SoundMgrTest, SwitchedOffSoundsPlayNothing)
{
    SettingsStore::Instance()->SetOption3(false);
    sounds->PlaySound(5, 0, 1.0f);
    EXPECT_EQ(sounds->CurrentMusicId(), 0) << "music off forgets the request";
    SettingsStore::Instance()->SetOption3(true);
    sounds->PlaySound(5, 0, 1.0f);
    EXPECT_EQ(sounds->CurrentMusicId(), 5);
    SettingsStore::Instance()->SetOption4(false);
    sounds->PlaySound(1010, 0, 1.0f);
    EXPECT_EQ(sounds->EffectCount(), 0);
}

TEST_F(SoundMgrTest, MixRulesDecideWhichEffectsStay)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> requests; // id, mix
        int32_t sceneMode;
        std::vector<int32_t> tracked;
    };
    const Case cases[] = {
        {"a click is dropped while an effect is tracked", {{1002, 0}, {1002, 0}}, 0, {1002}},
        {"mix 0 keeps only the newest", {{1010, 1}, {1011, 1}, {1012, 1}, {1010, 0}}, 0, {1010}},
        {"ids 2000-3999 are mix 1", {{1010, 0}, {2500, 0}}, 0, {1010, 2500}},
        {"mix 2 drops ids below 4000 and keeps its own of 4000 and above", {{1010, 1}, {4100, 1}, {3000, 1}, {4300, 2}}, 0,
         {4100, 4300}},
        {"mix 2 with an id below 4000 is not tracked", {{1010, 1}, {1011, 2}}, 0, {}},
        {"4001-4999 are mix 1 in scene mode 3", {{1010, 0}, {4500, 0}}, 3, {1010, 4500}},
        {"4001-4999 stay mix 0 in other modes", {{1010, 0}, {4500, 0}}, 2, {4500}},
    };
    for (const Case& c : cases)
    {
        HomeSceneManager::Instance()->sceneMode = c.sceneMode;
        for (auto [id, mix] : c.requests)
            sounds->PlaySound(id, mix, 1.0f);
        EXPECT_EQ(Tracked(), c.tracked) << c.what;
        for (int32_t id : {1002, 1010, 1011, 1012, 2500, 3000, 4100, 4300, 4500})
            sounds->StopEffect(id);
        EXPECT_EQ(sounds->EffectCount(), 0);
        BehaviourTest::Frame();
    }
}

TEST_F(SoundMgrTest, EffectsPlayAtTheirVolumeAndAreCachedAndPurgedWhenDone)
{
    sounds->PlaySound(4100, 0, 1.0f);
    ASSERT_EQ(sounds->EffectCount(), 1);
    Ref<EffectPlayer> loud = sounds->EffectPlayers()[0];
    EXPECT_EQ(NativeOf(loud->Source()).GetVolume(), 1.0f) << "1.2 is clamped by the source";
    EXPECT_EQ(sounds->EffectVolume(), SoundMgr::kLoudEffectVolume);
    EXPECT_TRUE(sounds->HasCachedClip(4100));
    sounds->PlaySound(4300, 0, 1.0f);
    ASSERT_EQ(sounds->EffectCount(), 1);
    EXPECT_EQ(NativeOf(sounds->EffectPlayers()[0]->Source()).GetVolume(), SoundMgr::kEffectVolume);
    EXPECT_TRUE(sounds->EffectPlayers()[0]->IsPlaying());
    // The effect ends: its player's update clears the flag, the manager's next update drops it.
    sounds->EffectPlayers()[0]->Source()->Stop();
    BehaviourTest::Frame();
    BehaviourTest::Frame();
    EXPECT_EQ(sounds->EffectCount(), 0);
}

// Every map load ends with an unload of unused assets: a clip only the manager's cache holds must
// outlive it, or its sound would be silent for the rest of the run.
TEST_F(SoundMgrTest, ACachedClipOutlivesAnUnloadOfUnusedAssets)
{
    // The collection takes every unused asset of the process: it runs in a child of its own.
    ZORVO_RUN_IN_CHILD_PROCESS();
    sounds->PlaySound(1010, 0, 1.0f);
    ASSERT_TRUE(sounds->HasCachedClip(1010));
    sounds->StopEffect(1010);
    BehaviourTest::Frame();
    CollectUnusedAssets(true);
    WaitForBatchDeletes();
    sounds->PlaySound(1010, 0, 1.0f);
    ASSERT_EQ(sounds->EffectCount(), 1);
    EXPECT_FALSE(IsDead(sounds->EffectPlayers()[0]->Source()->get_clip().Get()));
}

TEST_F(SoundMgrTest, AMissingClipIsLoggedAndRetried)
{
    static int32_t nextId = 1900; // the clip cache lives as long as the manager: a new id each run
    const int32_t id = nextId++;
    sounds->PlaySound(id, 0, 1.0f);
    EXPECT_EQ(sounds->EffectCount(), 0);
    EXPECT_FALSE(sounds->HasCachedClip(id)) << "nothing cached: the next request loads again";
    AddClip(id);
    sounds->PlaySound(id, 0, 1.0f);
    EXPECT_EQ(sounds->EffectCount(), 1);
    sounds->StopEffect(id);
}

TEST_F(SoundMgrTest, TheMusicPausesForAWhileAndResumes)
{
    sounds->PlaySound(5, 0, 1.0f);
    Ref<MusicPlayer> music = MusicPlayer::Instance();
    music->PauseFor(0.1f);
    BehaviourTest::Frame(0.02);
    EXPECT_TRUE(music->IsPaused());
    EXPECT_FALSE(music->Source()->get_isPlaying());
    BehaviourTest::Frames(3);
    EXPECT_TRUE(music->IsPaused());
    BehaviourTest::Frames(3);
    EXPECT_FALSE(music->IsPaused());
    EXPECT_TRUE(music->KeepsPlaying());
    EXPECT_TRUE(music->Source()->get_isPlaying());
}

TEST_F(SoundMgrTest, VolumeListsReachThePlayers)
{
    sounds->PlaySound(5, 0, 1.0f);
    sounds->PlaySound(1010, 1, 1.0f);
    ::AudioSource& music = NativeOf(MusicPlayer::Instance()->Source());
    ::AudioSource& effect = NativeOf(sounds->EffectPlayers()[0]->Source());
    sounds->MuteMusic(true);
    EXPECT_EQ(music.GetVolume(), 0.0f);
    sounds->MuteMusic(false);
    EXPECT_EQ(music.GetVolume(), 0.5f) << "unmuted music is at 0.5, not the initial 1.0";
    sounds->MuteEffects(true);
    EXPECT_EQ(effect.GetVolume(), 0.0f);
    sounds->MuteEffects(false);
    EXPECT_EQ(effect.GetVolume(), SoundMgr::kEffectVolume);
    SoundMgr::SetListVolume(sounds->EffectsVolumeList(), -1.0f);
    EXPECT_EQ(effect.GetVolume(), SoundMgr::kEffectVolume) << "a negative volume is not broadcast";
    SoundMgr::SetListVolume(sounds->EffectsVolumeList(), 0.3f);
    EXPECT_FLOAT_EQ(effect.GetVolume(), 0.3f);
}

TEST_F(SoundMgrTest, ARoleVoiceSwallowsTheNextRowVoice)
{
    EffectDisplayRow row{};
    row.soundId1 = 1010;
    sounds->PlayRowVoice(row);
    EXPECT_EQ(Tracked(), std::vector<int32_t>{1010});
    sounds->StopEffect(1010);
    EXPECT_EQ(ExceptionTextOf([&] { sounds->PlayRoleVoice(77, 0); }), "NullReferenceException")
        << "a role without a row has no list";
    sounds->PlayRowVoice(row);
    EXPECT_EQ(sounds->EffectCount(), 0) << "swallowed after the role voice";
    sounds->PlayRowVoice(row);
    EXPECT_EQ(sounds->EffectCount(), 1);
}
