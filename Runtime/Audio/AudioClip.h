#pragma once
// Audio clips: the engine's sound asset (SampleClip) and clips made from web downloads and from
// script data (AudioClip with its legacy record). A clip opens its sound through the sound manager
// and hands out voices to the sources that play it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Audio/SoundManager.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/Serialization/StreamedResource.h"

class WWW;

class SampleClip : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(SampleClip, NamedObject, ClassID_SampleClip)
    ~SampleClip() override;
    void CleanupBeforeDestroy() override;

    virtual int GetLoadState() const;
    bool LoadAudioData();
    void ReloadFromDisk();

    int m_Frequency = 0;
    int m_Channels = 0;
    int m_BitsPerSample = 0;
    bool m_IsTrackerFormat = false;
    float m_Length = 0.0f;
    int m_LoadType = 0;
    SoundHandle m_Sound;
    int m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int m_CompressionFormat = 0;
    AudioListNode<SampleClip> m_ModifiedNode;
    bool m_LoadedOnDemand = false;
};

struct AudioClipLegacyData
{
    int soundType = 0;
    int sampleFormat = FMOD_SOUND_FORMAT_PCMFLOAT;
    std::vector<unsigned char> pcmQueue;
    bool scriptClip = false;
    unsigned lengthSamples = 0;
    bool stream = true;
    WWW* request = nullptr;
    bool externalSource = false;
    void* pcmProvider = nullptr;
    bool haveScriptCallbacks = false;
    bool webStream = false;
    bool webCompressed = false;
    // A streamed script clip read by the mixing thread: scripts run on the main thread only, so the
    // main thread calls the reader ahead and the mixing thread takes the samples from here (under
    // the script stream lock).
    std::vector<float> scriptSamples;
    unsigned scriptReadSize = 0; // floats the mixing thread asks for at a time
    int scriptSeek = -1;         // a position the mixing thread asked for, not yet told to the script
    bool scriptStreamListed = false;
};

class AudioClip : public SampleClip
{
    DECLARE_SERIALIZED_OBJECT_CLASS(AudioClip, SampleClip, ClassID_AudioClip)
    ~AudioClip() override;
    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void PostLoadThreaded() override {}
    void ResetToDefaults() override;

    unsigned GetSampleCount() const;
    int GetChannelCount() const;
    int GetFrequency() const;
    bool GetData(float* buffer, unsigned count, unsigned offset) const;
    bool SetData(const float* data, unsigned count, unsigned offset);
    bool UnloadAudioData();
    bool Reload();
    void LoadSound();
    SoundHandle CreateSound();
    SoundChannel CreateChannel(bool paused, uint64_t startTime);

    bool InitStream(WWW* request, void* pcmProvider, bool stream, bool compressed, int audioType);
    bool InitUserSound(const char* name, unsigned lengthSamples, int channels, int frequency, bool stream);
    bool SetSoundFromFMOD(FMOD::Sound* sound);
    void BindScriptCallbacks();
    static bool IsSupportedURL(const std::string& url);
    static int GetTypeFromExtension(const std::string& extension);
    // The extension of a URL: after the last '.' that follows the last '/', lower-cased; or empty.
    static std::string ExtensionOfURL(const std::string& url);

    AudioClipLegacyData* GetLegacyData() const { return m_Legacy.get(); }
    AudioClipLegacyData& LegacyData();
    bool GetQueuedAudioData(void* buffer, unsigned bytes);

    static FMOD_RESULT F_CALLBACK ScriptPCMReadCallback(FMOD_SOUND* sound, void* data, unsigned int bytes);
    // Main thread, once a frame: the streamed script clips that the mixing thread reads hear its
    // seeks and have their readers called until they hold a few reads ahead.
    static void PumpScriptStreams();
    static FMOD_RESULT F_CALLBACK ScriptPCMSetPositionCallback(FMOD_SOUND* sound, int subsound, unsigned int position,
                                                                FMOD_TIMEUNIT unit);
    static FMOD_RESULT F_CALLBACK pcmread(FMOD_SOUND* sound, void* data, unsigned int bytes);

private:
    // Script streams and queued data belong to legacy clips: false, with an error naming the
    // callback, for any other.
    bool CheckLegacy(const char* callback) const;

    std::unique_ptr<AudioClipLegacyData> m_Legacy;
};

// What script clips call up to: their script wrapper's PCM reader and position callbacks. Installed
// by the scripting side; while nothing is installed the reader leaves silence.
class AudioClipScriptCallbacks
{
public:
    virtual ~AudioClipScriptCallbacks() = default;
    // Fills `samples` (count floats); false when the script raised (the caller leaves its buffer).
    virtual bool ReadPCM(AudioClip& clip, float* samples, unsigned count) = 0;
    virtual void SetPosition(AudioClip& clip, int position) = 0;
};
void SetAudioClipScriptCallbacks(AudioClipScriptCallbacks* callbacks);
AudioClipScriptCallbacks* GetAudioClipScriptCallbacks();

// The web-download file callbacks of web clips.
FMOD_RESULT F_CALLBACK WWWFileOpen(const char* name, int unicode, unsigned int* filesize, void** handle, void** userdata);
FMOD_RESULT F_CALLBACK WWWFileClose(void* handle, void* userdata);
FMOD_RESULT F_CALLBACK WWWFileRead(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void* userdata);
FMOD_RESULT F_CALLBACK WWWFileSeek(void* handle, unsigned int pos, void* userdata);

void RegisterAudioClipClasses();
