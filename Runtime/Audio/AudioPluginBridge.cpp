#include "Runtime/Audio/AudioPluginBridge.h"

#include <cstring>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Player/NativePlugins.h"

namespace
{
std::vector<AudioEffectPluginWrapper*>& EffectPlugins()
{
    static std::vector<AudioEffectPluginWrapper*> plugins;
    if (plugins.capacity() < 1024)
        plugins.reserve(1024);
    return plugins;
}

AudioPluginEffectState* StateOf(FMOD_DSP_STATE* dspState, FMOD_RESULT& result)
{
    void* data = nullptr;
    result = reinterpret_cast<FMOD::DSP*>(dspState->instance)->getUserData(&data);
    if (result != FMOD_OK)
        return nullptr;
    if (data == nullptr)
        result = FMOD_ERR_INVALID_HANDLE;
    return static_cast<AudioPluginEffectState*>(data);
}

void CopyHostState(AudioPluginEffectState* state)
{
    AudioHostState& host = GetAudioHostState();
    state->flags = (state->flags & ~3u) | (host.flags & 3u);
    state->currentDSPTick = host.dspClock;
    state->sampleRate = host.sampleRate;
    state->dspBufferSize = uint32_t(host.dspBufferSize);
}

FMOD_RESULT Forward(int pluginResult) { return pluginResult == 0 ? FMOD_OK : FMOD_ERR_UNSUPPORTED; }

void Unlink(AudioPluginEffectState* state)
{
    if (state->prev != nullptr)
    {
        state->prev->next = state->next;
        state->next->prev = state->prev;
    }
    state->prev = state->next = nullptr;
}

FMOD_RESULT F_CALLBACK PluginDSPCreate(FMOD_DSP_STATE* dspState)
{
    FMOD_RESULT r;
    AudioPluginEffectState* state = StateOf(dspState, r);
    if (state == nullptr)
        return r;
    CopyHostState(state);
    const AudioPluginDefinition& d = state->shared->definition;
    if (d.flags & kAudioPluginFlagIsSpatializer)
    {
        AudioPluginSpatializerData* data = new AudioPluginSpatializerData();
        std::memset(data, 0, sizeof(*data));
        for (int i = 0; i < 4; ++i)
            data->listenerMatrix[i * 5] = data->sourceMatrix[i * 5] = 1.0f;
        state->spatializerData = data;
    }
    int result = d.create != nullptr ? d.create(state) : 0;
    dspState->plugindata = state;
    return Forward(result);
}

FMOD_RESULT F_CALLBACK PluginDSPRelease(FMOD_DSP_STATE* dspState)
{
    FMOD_RESULT r;
    AudioPluginEffectState* state = StateOf(dspState, r);
    if (state == nullptr)
        return r;
    reinterpret_cast<FMOD::DSP*>(dspState->instance)->setUserData(nullptr);
    const AudioPluginDefinition& d = state->shared->definition;
    int result = d.release != nullptr ? d.release(state) : 0;
    delete state->spatializerData;
    Unlink(state);
    state->shared->Release();
    delete state;
    return Forward(result);
}

FMOD_RESULT F_CALLBACK PluginDSPReset(FMOD_DSP_STATE* dspState)
{
    FMOD_RESULT r;
    AudioPluginEffectState* state = StateOf(dspState, r);
    if (state == nullptr)
        return r;
    const AudioPluginDefinition& d = state->shared->definition;
    return Forward(d.reset != nullptr ? d.reset(state) : 0);
}

FMOD_RESULT F_CALLBACK PluginDSPProcess(FMOD_DSP_STATE* dspState, float* in, float* out, unsigned length, int inChannels, int outChannels)
{
    FMOD_RESULT r;
    AudioPluginEffectState* state = StateOf(dspState, r);
    if (state == nullptr)
        return r;
    CopyHostState(state);
    bool clearAfter = false;
    if (state->sideChainBuffer != nullptr && (state->flags & kAudioPluginStateSideChainTarget))
    {
        if (state->currentDSPTick - state->previousDSPTick != length)
            std::memset(state->sideChainBuffer, 0, sizeof(float) * length * unsigned(inChannels));
        else
            clearAfter = true;
    }
    const AudioPluginDefinition& d = state->shared->definition;
    int result = d.process != nullptr ? d.process(state, in, out, length, inChannels, outChannels) : 0;
    state->previousDSPTick = state->currentDSPTick;
    if (clearAfter)
        std::memset(state->sideChainBuffer, 0, sizeof(float) * length * unsigned(inChannels));
    return Forward(result);
}

FMOD_RESULT F_CALLBACK PluginDSPSetPosition(FMOD_DSP_STATE* dspState, unsigned position)
{
    FMOD_RESULT r;
    AudioPluginEffectState* state = StateOf(dspState, r);
    if (state == nullptr)
        return r;
    const AudioPluginDefinition& d = state->shared->definition;
    return Forward(d.setPosition != nullptr ? d.setPosition(state, position) : 0);
}

FMOD_RESULT F_CALLBACK PluginDSPSetParameter(FMOD_DSP_STATE* dspState, int index, float value)
{
    FMOD_RESULT r;
    AudioPluginEffectState* state = StateOf(dspState, r);
    if (state == nullptr)
        return r;
    const AudioPluginDefinition& d = state->shared->definition;
    return Forward(d.setFloatParameter != nullptr ? d.setFloatParameter(state, index, value) : 0);
}

FMOD_RESULT F_CALLBACK PluginDSPGetParameter(FMOD_DSP_STATE* dspState, int index, float* value, char* text)
{
    FMOD_RESULT r;
    AudioPluginEffectState* state = StateOf(dspState, r);
    if (state == nullptr)
        return r;
    const AudioPluginDefinition& d = state->shared->definition;
    return Forward(d.getFloatParameter != nullptr ? d.getFloatParameter(state, index, value, text) : 0);
}

AudioPluginSharedDescription* BuildPluginDSPDescription(const AudioPluginDefinition& definition)
{
    AudioPluginSharedDescription* shared = new AudioPluginSharedDescription();
    shared->definition = definition;
    uint32_t count = definition.parameterDefinitions != nullptr ? definition.numParameters : 0;
    shared->parameters.assign(definition.parameterDefinitions, definition.parameterDefinitions + count);
    shared->definition.parameterDefinitions = shared->parameters.empty() ? nullptr : shared->parameters.data();
    shared->fmodParameters.resize(count);
    shared->descriptions.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const AudioPluginParameterDefinition& p = shared->parameters[i];
        FMOD_DSP_PARAMETERDESC& f = shared->fmodParameters[i];
        f.min = p.min;
        f.max = p.max;
        f.defaultval = p.defaultValue;
        std::memcpy(f.name, p.name, sizeof(f.name));
        std::memcpy(f.label, p.unit, sizeof(f.label));
        const char* text = p.description != nullptr ? p.description : "";
        shared->descriptions[i].assign(text, text + std::strlen(text) + 1);
        f.description = shared->descriptions[i].data();
    }
    FMOD_DSP_DESCRIPTION& desc = shared->description;
    std::memcpy(desc.name, definition.name, sizeof(desc.name));
    desc.name[sizeof(desc.name) - 1] = 0;
    desc.create = &PluginDSPCreate;
    desc.release = &PluginDSPRelease;
    desc.reset = &PluginDSPReset;
    desc.read = &PluginDSPProcess;
    desc.setposition = &PluginDSPSetPosition;
    desc.setparameter = &PluginDSPSetParameter;
    desc.getparameter = &PluginDSPGetParameter;
    desc.numparameters = int(count);
    desc.paramdesc = shared->fmodParameters.empty() ? nullptr : shared->fmodParameters.data();
    return shared;
}
} // namespace

void AudioPluginSharedDescription::Release()
{
    if (refs.fetch_sub(1) == 1)
        delete this;
}

AudioEffectPluginWrapper* AudioEffectPluginWrapper::Create(const AudioPluginDefinition& definition, bool keepInstanceList)
{
    AudioEffectPluginWrapper* wrapper = new AudioEffectPluginWrapper();
    wrapper->m_Shared = BuildPluginDSPDescription(definition);
    wrapper->m_Shared->Retain();
    wrapper->m_HasInstanceList = keepInstanceList;
    wrapper->m_Instances.prev = wrapper->m_Instances.next = &wrapper->m_Instances;
    return wrapper;
}

int AudioEffectPluginWrapper::InstanceCount() const
{
    int n = 0;
    for (const AudioPluginEffectState* s = m_Instances.next; s != &m_Instances; s = s->next)
        ++n;
    return n;
}

void AudioEffectPluginWrapper::Destroy(AudioEffectPluginWrapper* wrapper)
{
    if (wrapper == nullptr)
        return;
    if (wrapper->m_HasInstanceList)
        while (wrapper->m_Instances.next != &wrapper->m_Instances)
        {
            AudioPluginEffectState* state = wrapper->m_Instances.next;
            FMOD::DSP* dsp = state->dsp;
            if (dsp == nullptr || dsp->release() != FMOD_OK)
                Unlink(state); // never stuck on a unit the engine no longer has
        }
    else
        for (AudioPluginEffectState* s = wrapper->m_Instances.next; s != nullptr && s != &wrapper->m_Instances;)
        {
            AudioPluginEffectState* next = s->next;
            s->prev = s->next = nullptr;
            s = next;
        }
    wrapper->m_Shared->Release();
    delete wrapper;
}

FMOD::DSP* AudioEffectPluginWrapper::CreateDSP(AudioEffectPluginWrapper* wrapper, FMOD::System* system, void* effectData,
                                               float* sideChainBuffer, AudioPluginSpatializerData** spatializerData)
{
    if (wrapper == nullptr || system == nullptr)
        return nullptr;
    FMOD::DSP* dsp = nullptr;
    if (wrapper->m_FMODType != 0)
        return system->createDSPByType(wrapper->m_FMODType, &dsp) == FMOD_OK ? dsp : nullptr;
    AudioPluginEffectState* state = new AudioPluginEffectState();
    std::memset(static_cast<void*>(state), 0, sizeof(*state));
    state->structSize = 80;
    state->effectData = effectData;
    state->sideChainBuffer = sideChainBuffer;
    state->hostState = &GetAudioHostState();
    state->hostAPIVersion = 0x10300;
    if (wrapper->m_Shared->definition.flags & kAudioPluginFlagSideChainTarget)
        state->flags |= kAudioPluginStateSideChainTarget;
    state->shared = wrapper->m_Shared;
    state->shared->Retain();
    state->owner = wrapper;
    if (wrapper->m_HasInstanceList)
    {
        state->prev = wrapper->m_Instances.prev;
        state->next = &wrapper->m_Instances;
        wrapper->m_Instances.prev->next = state;
        wrapper->m_Instances.prev = state;
    }
    wrapper->m_Shared->description.userdata = state;
    FMOD_RESULT r = system->createDSP(&wrapper->m_Shared->description, &dsp);
    if (r != FMOD_OK || dsp == nullptr)
    {
        Unlink(state);
        state->shared->Release();
        delete state;
        return nullptr;
    }
    state->dsp = dsp;
    if (spatializerData != nullptr && state->spatializerData != nullptr)
        *spatializerData = state->spatializerData;
    return dsp;
}

AudioEffectPluginWrapper** RefreshEffectPlugins(int& count)
{
    count = 0;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return nullptr;
    std::vector<AudioEffectPluginWrapper*>& plugins = EffectPlugins();
    for (AudioEffectPluginWrapper* w : plugins)
        w->m_Seen = w->m_FMODType != 0;
    for (int p = 0; p < GetNativePluginCount(); ++p)
    {
        void** definitions = nullptr;
        int n = GetNativePluginAudioEffects(p, &definitions);
        for (int i = 0; i < n && definitions != nullptr; ++i)
        {
            const AudioPluginDefinition* d = static_cast<const AudioPluginDefinition*>(definitions[i]);
            if (d == nullptr)
                continue;
            AudioEffectPluginWrapper* found = nullptr;
            for (AudioEffectPluginWrapper* w : plugins)
                if (std::strncmp(w->GetDefinition().name, d->name, sizeof(d->name)) == 0)
                {
                    found = w;
                    break;
                }
            if (found == nullptr)
                plugins.push_back(AudioEffectPluginWrapper::Create(*d, true));
            else
                found->m_Seen = true;
        }
    }
    for (size_t i = 0; i < plugins.size();)
    {
        if (!plugins[i]->m_Seen)
        {
            AudioEffectPluginWrapper::Destroy(plugins[i]);
            plugins[i] = plugins.back();
            plugins.pop_back();
        }
        else
            ++i;
    }
    count = int(plugins.size());
    return count > 0 ? plugins.data() : nullptr;
}

void GetSpatializerEffectPlugins(std::vector<AudioEffectPluginWrapper*>& list)
{
    int count = 0;
    AudioEffectPluginWrapper** plugins = RefreshEffectPlugins(count);
    for (int i = 0; i < count; ++i)
        if (plugins[i]->GetDefinition().flags & kAudioPluginFlagIsSpatializer)
            list.push_back(plugins[i]);
}

AudioEffectPluginWrapper* GetSpatializerPlugin()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSpatializerPluginName().empty())
        return nullptr;
    std::vector<AudioEffectPluginWrapper*> list;
    GetSpatializerEffectPlugins(list);
    for (AudioEffectPluginWrapper* w : list)
        if (std::strncmp(w->GetDefinition().name, manager->GetSpatializerPluginName().c_str(), 32) == 0 &&
            manager->GetSpatializerPluginName().size() < 32)
            return w;
    return nullptr;
}

void DestroyAllEffectPlugins()
{
    std::vector<AudioEffectPluginWrapper*>& plugins = EffectPlugins();
    for (AudioEffectPluginWrapper* w : plugins)
        AudioEffectPluginWrapper::Destroy(w);
    plugins.clear();
}
