#pragma once
// The stored forms of the sound the sample content uses: a clip whose encoded bytes lie in a resource
// file beside the assets, a source that plays it and a listener. Fields left out keep the class
// defaults when read.

#include <cstdint>
#include <string>

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/Serialization/StreamedResource.h"
#include "Tools/SampleData/SceneRecords.h"

namespace SceneRecords
{
struct AudioClipRecord
{
    static const char* GetTypeString() { return "AudioClip"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
    std::string name;
    int32_t loadType = 0; // decompressed into memory on load
    int32_t channels = 1;
    int32_t frequency = 44100;
    int32_t bitsPerSample = 16;
    float length = 0.0f; // seconds
    bool isTrackerFormat = false;
    int32_t subsoundIndex = 0;
    bool preloadAudioData = true;
    bool loadInBackground = false;
    bool legacy3D = false;
    StreamedResource resource;
    int32_t compressionFormat = 1; // Vorbis
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(loadType, "m_LoadType");
        transfer.Transfer(channels, "m_Channels");
        transfer.Transfer(frequency, "m_Frequency");
        transfer.Transfer(bitsPerSample, "m_BitsPerSample");
        transfer.Transfer(length, "m_Length");
        transfer.Transfer(isTrackerFormat, "m_IsTrackerFormat");
        transfer.Align();
        transfer.Transfer(subsoundIndex, "m_SubsoundIndex");
        transfer.Transfer(preloadAudioData, "m_PreloadAudioData");
        transfer.Transfer(loadInBackground, "m_LoadInBackground");
        transfer.Transfer(legacy3D, "m_Legacy3D");
        transfer.Align();
        transfer.Transfer(resource, "m_Resource");
        transfer.Transfer(compressionFormat, "m_CompressionFormat");
        transfer.Align();
    }
};

// A source in its current stored version; the distance and curve fields keep their defaults (a 2D
// source).
struct AudioSourceRecord
{
    static const char* GetTypeString() { return "AudioSource"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    uint8_t enabled = 1;
    StoredReference<ClassID_AudioClip> clip;
    bool playOnAwake = true;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(4);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(clip, "m_audioClip");
        transfer.Transfer(playOnAwake, "m_PlayOnAwake");
        transfer.Align();
        transfer.Transfer(volume, "m_Volume");
        transfer.Transfer(pitch, "m_Pitch");
        transfer.Transfer(loop, "Loop");
        transfer.Align();
    }
};

struct AudioListenerRecord
{
    static const char* GetTypeString() { return "AudioListener"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    uint8_t enabled = 1;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
    }
};
} // namespace SceneRecords
