#pragma once
// Audio mixers: the mixer, group and snapshot assets with the compiled mixer description, and the
// runtime that builds a mixer in the audio engine (a channel group per mixer group, the groups'
// effect units, faders, sends, receives and ducking) and drives snapshots, exposed parameters,
// mute, solo, bypass and suspension every frame.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioUtility.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/DeclareSerialize.h"

struct GUID
{
    uint32_t data[4] = {0, 0, 0, 0};
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(GUID)
    bool operator==(const GUID& o) const
    {
        return data[0] == o.data[0] && data[1] == o.data[1] && data[2] == o.data[2] && data[3] == o.data[3];
    }
    bool operator!=(const GUID& o) const { return !(*this == o); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
};

struct GroupConstant
{
    int32_t parentConstantIndex = -1;
    uint32_t volumeIndex = 0;
    uint32_t pitchIndex = 0;
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;
    DECLARE_SERIALIZE_NO_PPTR(GroupConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(parentConstantIndex, "parentConstantIndex");
        transfer.Transfer(volumeIndex, "volumeIndex");
        transfer.Transfer(pitchIndex, "pitchIndex");
        transfer.Transfer(mute, "mute");
        transfer.Transfer(solo, "solo");
        transfer.Transfer(bypassEffects, "bypassEffects");
        transfer.Align();
    }
};

struct EffectConstant
{
    int32_t type = -1;
    uint32_t groupConstantIndex = 0xFFFFFFFFu;
    uint32_t sendTargetEffectIndex = 0xFFFFFFFFu;
    uint32_t wetMixLevelIndex = 0xFFFFFFFFu;
    uint32_t prevEffectIndex = 0xFFFFFFFFu;
    bool bypass = false;
    std::vector<uint32_t> parameterIndices;
    DECLARE_SERIALIZE_NO_PPTR(EffectConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(type, "type");
        transfer.Transfer(groupConstantIndex, "groupConstantIndex");
        transfer.Transfer(sendTargetEffectIndex, "sendTargetEffectIndex");
        transfer.Transfer(wetMixLevelIndex, "wetMixLevelIndex");
        transfer.Transfer(prevEffectIndex, "prevEffectIndex");
        transfer.Transfer(bypass, "bypass");
        transfer.Align();
        transfer.Transfer(parameterIndices, "parameterIndices");
    }
};

struct SnapshotConstant
{
    uint32_t nameHash = 0;
    std::vector<float> values;
    std::vector<uint32_t> transitionTypes;
    std::vector<uint32_t> transitionIndices;
    DECLARE_SERIALIZE_NO_PPTR(SnapshotConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(nameHash, "nameHash");
        transfer.Transfer(values, "values");
        transfer.Transfer(transitionTypes, "transitionTypes");
        transfer.Transfer(transitionIndices, "transitionIndices");
    }
};

// The compiled mixer: the arrays are held whole (their counts are their lengths); paired arrays are
// read as stored and used up to the shorter of the pair.
struct AudioMixerConstant
{
    std::vector<GroupConstant> groups;
    std::vector<GUID> groupGUIDs;
    std::vector<EffectConstant> effects;
    std::vector<GUID> effectGUIDs;
    uint32_t numSideChainBuffers = 0;
    std::vector<SnapshotConstant> snapshots;
    std::vector<GUID> snapshotGUIDs;
    std::vector<char> groupNameBuffer;
    std::vector<char> snapshotNameBuffer;
    std::vector<char> pluginEffectNameBuffer;
    std::vector<uint32_t> exposedParameterNames;
    std::vector<uint32_t> exposedParameterIndices;

    DECLARE_SERIALIZE_NO_PPTR(AudioMixerConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(groups, "groups");
        transfer.Transfer(groupGUIDs, "groupGUIDs");
        transfer.Transfer(effects, "effects");
        transfer.Transfer(effectGUIDs, "effectGUIDs");
        transfer.Transfer(numSideChainBuffers, "numSideChainBuffers");
        transfer.Transfer(snapshots, "snapshots");
        transfer.Transfer(snapshotGUIDs, "snapshotGUIDs");
        transfer.Transfer(groupNameBuffer, "groupNameBuffer");
        transfer.Align();
        transfer.Transfer(snapshotNameBuffer, "snapshotNameBuffer");
        transfer.Align();
        transfer.Transfer(pluginEffectNameBuffer, "pluginEffectNameBuffer");
        transfer.Align();
        transfer.Transfer(exposedParameterNames, "exposedParameterNames");
        transfer.Transfer(exposedParameterIndices, "exposedParameterIndices");
    }

    int FindSnapshotIndexByNameHash(uint32_t hash) const;
    int FindExposedParameterIndex(uint32_t hash) const;
    int FindGroupIndexByGUID(const GUID& guid) const;
    std::string GetGroupName(size_t index) const;
    std::string GetPluginEffectName(int type) const;
};

uint32_t MixerNameHash(const char* name);
float DecibelToGain(float decibels);
float DecibelToPowerRatio(float decibels);

// The built-in units' shared states (read by the mixer thread, written by the main thread).
struct MixerFaderState
{
    float targetGain = 0;
    float currentGain = 0;
    float smoothing = 0;
    float level = 0;
    uint32_t flags = 0;
    int32_t holdOff = 0;
};

struct MixerEffectSlot
{
    FMOD::DSP* unit = nullptr;
    FMOD::DSPConnection* wet = nullptr;
    FMOD::DSPConnection* dry = nullptr;
    float wetLevel = 0;
    float rampedLevel = 0;
    float* sideChain = nullptr;
};

struct AudioPluginDefinition;
// The definitions of the mixer's own units.
const AudioPluginDefinition& MixerFaderDefinition(bool embedded);
const AudioPluginDefinition& MixerSendDefinition();
const AudioPluginDefinition& MixerReceiveDefinition();
const AudioPluginDefinition& MixerDuckVolumeDefinition();

class AudioMixerRuntime
{
public:
    static AudioMixerRuntime* Create(const AudioMixerConstant& constant, FMOD::System* system, int startSnapshotIndex, bool enableSuspend);
    static void Update(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, FMOD::System* system, float deltaTime,
                       float threshold);
    static void Destroy(AudioMixerRuntime* runtime, const AudioMixerConstant& constant, FMOD::System* system);

    void SetTargetSnapshot(int index, float time);
    void SetSuspended(bool suspend);
    bool IsGroupTreePlaying(FMOD::ChannelGroup* group) const;
    // IsGroupTreePlaying(group), walked again only when the engine's group tree changed since the
    // last walk from the same group (System::getGroupTreeStamp).
    bool IsGroupTreePlayingSince(FMOD::System* engine, FMOD::ChannelGroup* group);
    FMOD::ChannelGroup* GetGroupChannelGroup(const AudioMixerConstant& constant, const GUID& guid) const;
    void SetGroupMuted(const AudioMixerConstant& constant, int group, bool muted);
    void UpdateBypass(const AudioMixerConstant& constant);

    std::vector<FMOD::ChannelGroup*> groupChannelGroups;
    std::vector<FMOD::DSP*> groupMeterUnits;
    std::vector<MixerFaderState> groupFaderStates;
    std::vector<MixerFaderState> groupMeterStates;
    std::vector<MixerEffectSlot> effectSlots;
    uint32_t parameterCount = 0;
    std::vector<float> startValues, currentValues, appliedValues;
    std::vector<uint8_t> changed;
    std::vector<float> exposedValues;
    float progress = 1.0f;
    float transitionTime = 0.0f;
    int currentSnapshot = 0;
    std::vector<uint8_t> groupMuted;
    FMOD::ChannelGroup* muteGroup = nullptr;
    std::vector<float> sideChainMemory;
    FMOD::System* system = nullptr;
    // The last IsGroupTreePlaying walk from group 0 in Update: its root, answer and the engine's
    // group-tree stamp it was read at (the answer stands while root and stamp are the same).
    FMOD::ChannelGroup* walkedRoot = nullptr;
    unsigned long long walkedStamp = 0;
    bool walkedPlaying = false;
};

class AudioMixerGroup;
class AudioMixerSnapshot;

class AudioMixer : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(AudioMixer, NamedObject, ClassID_AudioMixer)
    ~AudioMixer() override;
    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    virtual bool SetFloat(const char* name, float value);
    virtual bool ClearFloat(const char* name);
    virtual bool CanSetExposedParameters() const { return true; }
    virtual int GetStartSnapshotIndex();
    virtual void OnRuntimeCreated() {}
    virtual void ResetToStartSnapshot();
    virtual void ClearExposedFloats();
    virtual AudioMixerConstant* GenerateRuntimeConstant() { return nullptr; }

    bool EnsureRuntime();
    void Update(float deltaTime);
    void TransitionToSnapshot(AudioMixerSnapshot* snapshot);
    int FindSnapshotIndex(AudioMixerSnapshot* snapshot);
    FMOD::ChannelGroup* GetGroupChannelGroup(const GUID& guid);
    void UpdateOutputRouting();
    void WakeUp();
    void EvaluateMuteSolo();
    void UpdateBypass();
    void DestroyRuntime();
    void UnloadRuntime();

    AudioMixerConstant* GetConstant() const { return m_Constant.get(); }
    void SetConstant(std::unique_ptr<AudioMixerConstant> constant) { m_Constant = std::move(constant); }
    AudioMixerRuntime* GetRuntime() const { return m_Runtime; }

    PPtr<AudioMixerGroup> m_MasterGroup;
    std::vector<PPtr<AudioMixerSnapshot>> m_Snapshots;
    PPtr<AudioMixerSnapshot> m_StartSnapshot;
    AudioListNode<AudioMixer> m_MixerNode;
    PPtr<AudioMixerGroup> m_OutputGroup;
    float m_SuspendThreshold = -80.0f;
    bool m_EnableSuspend = true;

private:
    // EnsureRuntime, with the error a caller that needs the runtime reports when there is none.
    bool RuntimeReady();
    // Sets the exposed parameter's value; a name the mixer does not expose is warned about.
    bool SetExposedValue(const char* name, float value);

    std::unique_ptr<AudioMixerConstant> m_Constant;
    AudioMixerRuntime* m_Runtime = nullptr;
};

class AudioMixerGroup : public NamedObject
{
    DECLARE_OBJECT_CLASS(AudioMixerGroup, NamedObject, ClassID_AudioMixerGroup)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AudioMixerGroup(int memLabel) : NamedObject(memLabel) {}
    void PostLoad(int mode) override;
    AudioMixer* GetAudioMixer() const { return m_AudioMixer; }

    std::vector<PPtr<AudioMixerGroup>> m_Children;
    PPtr<AudioMixer> m_AudioMixer;
    GUID m_GroupID;
};

class AudioMixerSnapshot : public NamedObject
{
    DECLARE_OBJECT_CLASS(AudioMixerSnapshot, NamedObject, ClassID_AudioMixerSnapshot)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AudioMixerSnapshot(int memLabel) : NamedObject(memLabel) {}
    void PostLoad(int mode) override;

    PPtr<AudioMixer> m_AudioMixer;
    GUID m_SnapshotID;
};

void RegisterAudioMixerClasses();
