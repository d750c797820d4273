// Reads any bytes as the audio layer's stored objects: the first byte picks an asset (a clip or a
// mixer with its constants) and which components of one game object follow (a source, a listener, a
// reverb zone and one of the six filters); each is read, checked and post-loaded as loading does.
// The source is pointed at the clip and played, the manager updates and one second is mixed on a
// pull output. Damaged data must be refused or clamped, never read past its range.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Platform/Audio/fmod.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/QuietConsole.h"
#include "Tests/Fuzz/StoredObjectRead.h"
#include "Tests/Support/Sound/SilentAudioEngine.h"

namespace
{
void AudioFuzzLoad(Object& object)
{
    object.CheckConsistency();
    object.PostLoad(kPostLoadLoadedFromFile);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietly([] { StartSilentAudioEngine(44100, 1024); });
    uint8_t selector = 0;
    bool swapped = false;
    if (GetAudioManager().GetFMODSystem() == nullptr || !TakeSelector(data, size, selector, swapped))
        return 0;
    auto advance = [&](size_t used) {
        data += used;
        size -= used;
    };

    // The asset first: a clip (bit 0x01 clear) or a mixer with its constants.
    Object* asset = ProduceObject((selector & 1) ? ClassID_AudioMixer : ClassID_AudioClip, 0, kMemBaseObject, kCreateObjectDefault);
    advance(ReadStoredObjectFields(*asset, swapped, data, size));
    AudioFuzzLoad(*asset);

    Zorvo::GameObject* go = CreateGameObjectWithComponents("Fuzzed", "Transform", nullptr);
    const int instanceID = go->GetInstanceID();
    auto component = [&](int classID) {
        Zorvo::Component* c = AddComponent(*go, classID);
        if (c == nullptr)
            return;
        advance(ReadStoredObjectFields(*c, swapped, data, size));
        c->SetGameObjectInternal(go);
        AudioFuzzLoad(*c);
    };
    if (selector & 0x02)
        component(ClassID_AudioListener);
    if (selector & 0x04)
        component(ClassID_AudioReverbZone);
    static const int kFilters[6] = {ClassID_AudioLowPassFilter, ClassID_AudioHighPassFilter, ClassID_AudioEchoFilter,
                                    ClassID_AudioDistortionFilter, ClassID_AudioReverbFilter, ClassID_AudioChorusFilter};
    if (selector & 0x08)
        component(kFilters[(selector >> 4) % 6]);
    component(ClassID_AudioSource);

    if (AudioSource* source = static_cast<AudioSource*>(go->GetComponentExactClassID(ClassID_AudioSource)))
    {
        if (AudioClip* clip = dynamic_object_cast<AudioClip>(asset))
            source->SetClip(clip);
        source->Play();
    }
    std::vector<float> out(1024 * 2);
    for (int block = 0; block < 43 && FindObjectInRegistry(instanceID) != nullptr; ++block)
    {
        GetAudioManager().Update();
        GetAudioManager().GetFMODSystem()->mixOutput(out.data(), 1024);
    }
    if (FindObjectInRegistry(instanceID) != nullptr)
        DestroyGameObjectHierarchy(*go);
    DestroyObjectChecked(asset);
    GetAudioManager().Update();
    return 0;
}

#ifdef AUDIO_OBJECT_SEEDS
// The seed writer: the harness's objects as new objects store them, behind its selector byte.
#include "Tests/Fuzz/StoredObjectSeeds.h"

int main(int argc, char** argv)
{
    return WriteStoredObjectSeeds(argc, argv, {
        {"clip-source", 0x00, {ClassID_AudioClip, ClassID_AudioSource}},
        {"mixer-source", 0x01, {ClassID_AudioMixer, ClassID_AudioSource}},
        {"clip-listener-zone-lowpass-source", 0x0E, {ClassID_AudioClip, ClassID_AudioListener, ClassID_AudioReverbZone,
                                                     ClassID_AudioLowPassFilter, ClassID_AudioSource}},
        {"clip-distortion-source", 0x38, {ClassID_AudioClip, ClassID_AudioDistortionFilter, ClassID_AudioSource}},
        {"clip-chorus-source", 0x58, {ClassID_AudioClip, ClassID_AudioChorusFilter, ClassID_AudioSource}},
    });
}
#endif
