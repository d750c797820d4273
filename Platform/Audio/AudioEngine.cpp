// The audio engine's system: set-up and outputs, voices and channel groups, the DSP graph and its
// pull mixer, 3D, reverbs and recording.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <map>
#include <string>

#include "Platform/Audio/AudioInternal.h"

namespace FMOD
{
namespace
{
struct Settings
{
    FMOD_OUTPUTTYPE defaultOutput = FMOD_OUTPUTTYPE_AUTODETECT;
    FMOD_SPEAKERMODE driverSpeakerMode = 2;
    std::string wavPath;
    FMOD_StandInClock clock = nullptr;
    void* clockUser = nullptr;
    std::map<std::string, std::pair<FMOD_RESULT, int>> failures;
    std::vector<std::pair<std::string, FMOD_CAPS>> testRecordDrivers;
    bool useTestRecordDrivers = false;
    FMOD_MEMORY_ALLOCCALLBACK alloc = nullptr;
    FMOD_MEMORY_FREECALLBACK free = nullptr;
    unsigned debugLevel = 0;
};

Settings& GetSettings()
{
    static Settings settings;
    return settings;
}

// Channel slots of every system: a handle is (generation << 20 | slot + 1), never dereferenced.
std::vector<ChannelI*>& AllChannelSlots()
{
    static std::vector<ChannelI*> slots;
    return slots;
}


double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::vector<SystemI*>& LiveSystems()
{
    static std::vector<SystemI*> systems;
    return systems;
}

const float* ZeroBlock(size_t floats)
{
    static std::vector<float> zeros;
    if (zeros.size() < floats)
        zeros.assign(floats, 0.0f);
    return zeros.data();
}

int SpeakerModeChannels(FMOD_SPEAKERMODE mode)
{
    switch (mode)
    {
    case 1: return 1;
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    case 6: return 8;
    default: return 2;
    }
}
} // namespace

void EngineMutex::LockFirst()
{
    m_Mutex.lock();
    Own();
}

FMOD_RESULT InjectedFailure(const char* call)
{
    Settings& s = GetSettings();
    auto it = s.failures.find(call);
    if (it == s.failures.end() || it->second.second <= 0)
        return FMOD_OK;
    FMOD_RESULT r = it->second.first;
    if (--it->second.second == 0)
        s.failures.erase(it);
    return r;
}

void* EngineAlloc(size_t size, FMOD_MEMORY_TYPE type)
{
    Settings& s = GetSettings();
    return s.alloc != nullptr ? s.alloc(unsigned(size), type, "") : std::malloc(size);
}

void EngineFree(void* pointer, FMOD_MEMORY_TYPE type)
{
    Settings& s = GetSettings();
    if (s.free != nullptr)
        s.free(pointer, type, "");
    else
        std::free(pointer);
}

SystemI* AsSystem(const System* system) { return reinterpret_cast<SystemI*>(const_cast<System*>(system)); }

// ---- DSP graph -----------------------------------------------------------------------------------

DSPI* NewDSP(SystemI* system, DSPRole role, const char* name)
{
    DSPI* dsp = new DSPI();
    dsp->system = system;
    dsp->role = role;
    dsp->name = name != nullptr ? name : "";
    system->dsps.push_back(dsp);
    return dsp;
}

void Disconnect(ConnectionI* connection)
{
    auto drop = [connection](std::vector<ConnectionI*>& list) {
        list.erase(std::remove(list.begin(), list.end(), connection), list.end());
    };
    drop(connection->input->outputs);
    drop(connection->output->inputs);
    delete connection;
}

void DeleteDSP(DSPI* dsp)
{
    while (!dsp->inputs.empty())
        Disconnect(dsp->inputs.back());
    while (!dsp->outputs.empty())
        Disconnect(dsp->outputs.back());
    SystemI* system = dsp->system;
    system->dsps.erase(std::remove(system->dsps.begin(), system->dsps.end(), dsp), system->dsps.end());
    delete dsp;
}

FMOD_RESULT Connect(DSPI* output, DSPI* input, ConnectionI** connection)
{
    if (output == nullptr || input == nullptr || output == input)
        return FMOD_ERR_INVALID_PARAM;
    ConnectionI* c = new ConnectionI();
    c->input = input;
    c->output = output;
    output->inputs.push_back(c);
    input->outputs.push_back(c);
    if (connection != nullptr)
        *connection = c;
    return FMOD_OK;
}

namespace
{
void RenderChannel(ChannelI* ch, float* out, unsigned frames, int outChannels);

void AddScaled(float* dst, const float* src, size_t n, float gain)
{
    if (gain == 1.0f)
        for (size_t i = 0; i < n; ++i)
            dst[i] += src[i];
    else if (gain != 0.0f)
        for (size_t i = 0; i < n; ++i)
            dst[i] += src[i] * gain;
}
} // namespace

const float* ProcessDSP(DSPI* dsp, unsigned frames)
{
    SystemI* system = dsp->system;
    int outCh = system->outputChannels;
    size_t n = size_t(frames) * size_t(outCh);
    if (dsp->processedTick == system->tick)
        return dsp->buffer.data();
    if (dsp->visiting)
        return ZeroBlock(n); // a cycle in the graph: the unit is silent on its second visit
    dsp->buffer.resize(n);
    std::memset(dsp->buffer.data(), 0, n * sizeof(float));
    dsp->processedTick = system->tick;
    if (!dsp->active)
        return dsp->buffer.data();
    dsp->visiting = true;
    float* buffer = dsp->buffer.data();
    for (size_t i = 0; i < dsp->inputs.size(); ++i)
    {
        ConnectionI* c = dsp->inputs[i];
        DSPI* src = c->input;
        if (src->role == kDSPChannelHead && src->channel != nullptr && src->active && !src->visiting && src->inputs.empty() &&
            src->outputs.size() == 1 && src->processedTick != system->tick && c->mix.load(std::memory_order_relaxed) == 1.0f)
        {
            // A voice whose only listener is this unit and which takes nothing in renders straight into
            // our buffer: its own would be silence plus the voice, added here at full level.
            RenderChannel(src->channel, buffer, frames, outCh);
            continue;
        }
        const float* in = ProcessDSP(src, frames);
        buffer = dsp->buffer.data(); // the input's processing may not touch ours, but stay safe
        AddScaled(buffer, in, n, c->mix.load(std::memory_order_relaxed));
    }
    switch (dsp->role)
    {
    case kDSPChannelHead:
        if (dsp->channel != nullptr)
            RenderChannel(dsp->channel, buffer, frames, outCh);
        break;
    case kDSPGlobalReverb:
        if (dsp->effect != nullptr && !dsp->bypass && system->reverbSendPrev.size() == n)
        {
            dsp->scratch.resize(n);
            dsp->effect->Process(system->reverbSendPrev.data(), dsp->scratch.data(), frames, outCh);
            AddScaled(buffer, dsp->scratch.data(), n, 1.0f);
        }
        break;
    case kDSPGroupHead:
        if (dsp->group != nullptr)
        {
            float gain = dsp->group->mute.load() ? 0.0f : dsp->group->volume.load();
            if (gain != 1.0f)
                for (size_t i = 0; i < n; ++i)
                    buffer[i] *= gain;
        }
        break;
    case kDSPUnit:
        if (!dsp->bypass)
        {
            dsp->scratch.resize(n);
            if (dsp->description.read != nullptr)
            {
                FMOD_RESULT r = dsp->description.read(&dsp->state, buffer, dsp->scratch.data(), frames, outCh, outCh);
                if (r == FMOD_OK)
                    dsp->buffer.swap(dsp->scratch);
            }
            else if (dsp->effect != nullptr)
            {
                dsp->effect->Process(buffer, dsp->scratch.data(), frames, outCh);
                dsp->buffer.swap(dsp->scratch);
            }
        }
        break;
    default: break;
    }
    dsp->visiting = false;
    return dsp->buffer.data();
}

// ---- Channel groups ------------------------------------------------------------------------------

float ChannelGroupI::EffectivePitch() const
{
    float p = 1.0f;
    for (const ChannelGroupI* g = this; g != nullptr; g = g->parent)
        p *= g->pitch.load();
    return p;
}

float ChannelGroupI::EffectiveSendLevel() const
{
    float p = 1.0f;
    for (const ChannelGroupI* g = this; g != nullptr; g = g->parent)
        p *= g->sendLevel.load();
    return p;
}

bool ChannelGroupI::EffectivelyPaused() const
{
    for (const ChannelGroupI* g = this; g != nullptr; g = g->parent)
        if (g->paused.load())
            return true;
    return false;
}

namespace
{
ChannelGroupI* NewGroup(SystemI* system, const char* name)
{
    ChannelGroupI* group = new ChannelGroupI();
    group->system = system;
    group->name = name != nullptr ? name : "";
    group->head = NewDSP(system, kDSPGroupHead, "ChannelGroup");
    group->head->group = group;
    group->mixPoint = NewDSP(system, kDSPGroupMix, "ChannelGroup mix");
    group->mixPoint->group = group;
    Connect(group->head, group->mixPoint, nullptr);
    system->groups.push_back(group);
    return group;
}

void Reparent(ChannelGroupI* child, ChannelGroupI* parent)
{
    ++child->system->groupTreeStamp;
    if (child->parent != nullptr)
    {
        std::vector<ChannelGroupI*>& siblings = child->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    }
    while (!child->head->outputs.empty())
        Disconnect(child->head->outputs.back());
    child->parent = parent;
    if (parent != nullptr)
    {
        parent->children.push_back(child);
        Connect(parent->mixPoint, child->head, nullptr);
    }
}

void MoveChannel(ChannelI* channel, ChannelGroupI* group)
{
    ++channel->system->groupTreeStamp;
    if (channel->group != nullptr)
    {
        std::vector<ChannelI*>& list = channel->group->channels;
        list.erase(std::remove(list.begin(), list.end(), channel), list.end());
    }
    while (!channel->head->outputs.empty())
        Disconnect(channel->head->outputs.back());
    channel->group = group;
    if (group != nullptr)
    {
        group->channels.push_back(channel);
        Connect(group->mixPoint, channel->head, nullptr);
    }
}

// ---- Voices --------------------------------------------------------------------------------------

uint64_t DelayClock(const ChannelI* ch, int type) { return uint64_t(ch->delayHi[type]) << 32 | ch->delayLo[type]; }

// Source frames [first, first + count) of the voice's sound into ch->fetch, loops and ends applied.
// Returns false when the source has ended before `first + count` (the missing frames are zero).
void FetchMemory(ChannelI* ch, int64_t first, unsigned count)
{
    SoundI* sound = ch->sound;
    int sc = sound->channels;
    ch->fetch.resize(size_t(count) * size_t(sc)); // every frame below is either read or zeroed
    int64_t length = int64_t(sound->lengthFrames);
    bool loop = (ch->mode & FMOD_LOOP_NORMAL) != 0;
    int64_t loopStart = std::min<int64_t>(sound->loopStart, length);
    int64_t loopEnd = sound->loopEnd != 0 ? std::min<int64_t>(sound->loopEnd, length) : length;
    if (loopEnd <= loopStart)
        loop = false;
    unsigned i = 0;
    while (i < count)
    {
        int64_t idx = first + int64_t(i);
        if (loop)
        {
            int64_t span = loopEnd - loopStart;
            if (idx >= loopEnd)
                idx = loopStart + (idx - loopStart) % span;
            else if (idx < 0)
                idx = loopEnd - 1 - ((-idx - 1) % span);
        }
        if (idx < 0 || idx >= length)
        {
            std::fill_n(ch->fetch.begin() + std::ptrdiff_t(size_t(i) * size_t(sc)), sc, 0.0f);
            ++i;
            continue;
        }
        int64_t end = loop ? loopEnd : length;
        unsigned run = unsigned(std::min<int64_t>(int64_t(count - i), end - idx));
        ReadMemoryFrames(sound, uint64_t(idx), run, &ch->fetch[size_t(i) * size_t(sc)]);
        i += run;
    }
}

struct StreamState
{
    int64_t windowStart = 0;      // unwrapped index of the first buffered frame
    std::vector<float> window;    // buffered frames
    int64_t endFrame = -1;        // unwrapped index where the source ended, -1 while not seen
    uint64_t decoderFrame = 0;    // the decoder's own position (wrapped)
};

std::map<ChannelI*, StreamState>& StreamStates()
{
    static std::map<ChannelI*, StreamState> states;
    return states;
}

void FetchDecoded(ChannelI* ch, Decoder* decoder, int64_t first, unsigned count)
{
    SoundI* sound = ch->sound;
    int sc = decoder->channels;
    StreamState& st = StreamStates()[ch];
    ch->fetch.assign(size_t(count) * size_t(sc), 0.0f);
    if (first < 0)
        first = 0;
    int64_t buffered = int64_t(st.window.size() / size_t(sc));
    if (first < st.windowStart || first > st.windowStart + buffered)
    {
        // Out of the window (a new position): start decoding from there.
        decoder->Seek(uint64_t(first));
        st.decoderFrame = uint64_t(first);
        st.window.clear();
        st.windowStart = first;
        st.endFrame = -1;
        buffered = 0;
    }
    bool loop = (ch->mode & FMOD_LOOP_NORMAL) != 0;
    uint64_t loopStart = sound->loopStart;
    uint64_t loopEnd = sound->loopEnd;
    float block[4096 * 2];
    std::vector<float> big;
    while (st.endFrame < 0 && st.windowStart + buffered < first + int64_t(count))
    {
        long want = 1024;
        if (loop && loopEnd > loopStart && st.decoderFrame < loopEnd)
            want = long(std::min<uint64_t>(uint64_t(want), loopEnd - st.decoderFrame));
        float* dst = block;
        if (size_t(want) * size_t(sc) > sizeof(block) / sizeof(float))
        {
            big.resize(size_t(want) * size_t(sc));
            dst = big.data();
        }
        long n = want > 0 ? decoder->Read(dst, want) : 0;
        if (n > 0)
        {
            st.window.insert(st.window.end(), dst, dst + size_t(n) * size_t(sc));
            st.decoderFrame += uint64_t(n);
            buffered += n;
        }
        bool atLoopEnd = loop && loopEnd > loopStart && st.decoderFrame >= loopEnd;
        if (n <= 0 || atLoopEnd)
        {
            if (loop && (n == 0 || atLoopEnd) && (st.decoderFrame > loopStart || n > 0))
            {
                decoder->Seek(loopStart);
                st.decoderFrame = loopStart;
                if (n <= 0 && atLoopEnd == false && buffered == 0)
                    st.endFrame = st.windowStart; // an empty source cannot loop
            }
            else
                st.endFrame = st.windowStart + buffered;
        }
    }
    int64_t offset = first - st.windowStart;
    int64_t available = std::max<int64_t>(0, std::min<int64_t>(int64_t(count), buffered - offset));
    if (available > 0)
        std::memcpy(ch->fetch.data(), &st.window[size_t(offset) * size_t(sc)], size_t(available) * size_t(sc) * sizeof(float));
    // Keep two frames before the next request for the interpolation.
    int64_t keepFrom = std::max<int64_t>(first + int64_t(count) - 2, st.windowStart);
    if (keepFrom > st.windowStart)
    {
        size_t drop = size_t(std::min<int64_t>(keepFrom - st.windowStart, buffered)) * size_t(sc);
        st.window.erase(st.window.begin(), st.window.begin() + long(drop));
        st.windowStart += int64_t(drop / size_t(sc));
    }
}

Decoder* VoiceDecoder(ChannelI* ch)
{
    if (ch->decoder != nullptr)
        return ch->decoder.get();
    if (ch->sound != nullptr && ch->sound->stream != nullptr)
        return ch->sound->stream.get();
    return nullptr;
}

void PanGains(int sourceChannels, int outChannels, float pan, float volume, float* gains /* [2] */)
{
    pan = Clampf(pan, -1.0f, 1.0f);
    if (outChannels == 1)
    {
        gains[0] = gains[1] = volume;
        return;
    }
    if (sourceChannels == 1)
    {
        float a = (pan + 1.0f) * 0.78539816f;
        gains[0] = std::cos(a) * volume;
        gains[1] = std::sin(a) * volume;
    }
    else
    {
        gains[0] = (pan > 0 ? 1.0f - pan : 1.0f) * volume;
        gains[1] = (pan < 0 ? 1.0f + pan : 1.0f) * volume;
    }
}

void RenderChannel(ChannelI* ch, float* out, unsigned frames, int outCh)
{
    SystemI* system = ch->system;
    if (!ch->inUse || ch->ended)
        return;
    uint64_t clock = system->dspClock.load();
    uint64_t pauseAt = DelayClock(ch, FMOD_DELAYTYPE_DSPCLOCK_PAUSE);
    if (pauseAt != 0 && pauseAt <= clock)
    {
        ch->paused = true;
        ch->delayHi[3] = ch->delayLo[3] = 0;
    }
    if (ch->paused || (ch->group != nullptr && ch->group->EffectivelyPaused()))
        return;
    unsigned begin = 0, end = frames;
    uint64_t startAt = DelayClock(ch, FMOD_DELAYTYPE_DSPCLOCK_START);
    if (startAt > clock)
    {
        if (startAt >= clock + frames)
            return;
        begin = unsigned(startAt - clock);
    }
    uint64_t endAt = DelayClock(ch, FMOD_DELAYTYPE_DSPCLOCK_END);
    bool endsHere = false;
    if (endAt != 0 && endAt < clock + frames)
    {
        end = endAt > clock ? unsigned(endAt - clock) : 0;
        endsHere = true;
    }
    unsigned n = end > begin ? end - begin : 0;

    float volume = ch->mute ? 0.0f : ch->volume;
    float pan = ch->pan;
    if (ch->mode & FMOD_3D)
    {
        volume *= 1.0f + (ch->audibility3D - 1.0f) * ch->panLevel;
        pan = pan + (ch->pan3D - pan) * ch->panLevel;
    }
    float* dst = out + size_t(begin) * size_t(outCh);
    float* send = system->reverbSend.size() == size_t(frames) * size_t(outCh) ? system->reverbSend.data() + size_t(begin) * size_t(outCh) : nullptr;
    float sendGain = 0.0f;
    if (send != nullptr && ch->reverb.Room > -10000)
        sendGain = std::pow(10.0f, float(ch->reverb.Room) / 2000.0f) * (ch->group != nullptr ? ch->group->EffectiveSendLevel() : 1.0f);

    if (ch->sourceDSP != nullptr)
    {
        const float* in = ProcessDSP(ch->sourceDSP, frames);
        float gains[2];
        PanGains(outCh, outCh, pan, volume, gains);
        for (unsigned f = 0; f < n; ++f)
            for (int c = 0; c < outCh; ++c)
            {
                float v = in[size_t(f) * size_t(outCh) + size_t(c)] * (c < 2 ? gains[c] : volume);
                dst[size_t(f) * size_t(outCh) + size_t(c)] += v;
                if (sendGain != 0.0f)
                    send[size_t(f) * size_t(outCh) + size_t(c)] += v * sendGain;
            }
        if (endsHere)
            system->FinishChannel(ch, false);
        return;
    }
    SoundI* sound = ch->sound;
    if (sound == nullptr || sound->channels < 1)
        return;
    int sc = sound->channels;
    double step = double(ch->frequency) * double(ch->doppler) * (ch->group != nullptr ? ch->group->EffectivePitch() : 1.0f) /
                  double(system->sampleRate);
    Decoder* decoder = VoiceDecoder(ch);
    if (decoder != nullptr && step < 0)
        step = 0; // encoded sources only run forwards
    double pos = ch->position;
    int64_t i0, i1;
    if (step >= 0)
    {
        i0 = int64_t(std::floor(pos));
        i1 = int64_t(std::floor(pos + double(n > 0 ? n - 1 : 0) * step)) + 1;
    }
    else
    {
        i0 = int64_t(std::floor(pos + double(n > 0 ? n - 1 : 0) * step));
        i1 = int64_t(std::floor(pos)) + 1;
    }
    unsigned count = unsigned(i1 - i0 + 1);
    if (n > 0)
    {
        if (decoder != nullptr)
            FetchDecoded(ch, decoder, i0, count);
        else
            FetchMemory(ch, i0, count);
    }
    bool real = !ch->virtualVoice;
    float gains[2];
    PanGains(sc, outCh, pan, volume, gains);
    const float* src = ch->fetch.data();
    if (real && sc == 1 && outCh == 2 && step >= 0 && pos >= 0)
    {
        // The common voice: mono into stereo, running forwards. Positions are not negative here, so
        // truncation is the floor; the send has a loop of its own so neither loop branches on it.
        const float g0 = gains[0], g1 = gains[1];
        auto mix = [&](auto withSend) {
            const float s0 = g0 * sendGain, s1 = g1 * sendGain;
            for (unsigned f = 0; f < n; ++f)
            {
                const double p = pos + double(f) * step;
                const int64_t ip = int64_t(p);
                const float t = float(p - double(ip));
                const float* a = src + size_t(ip - i0);
                const float v = t == 0.0f ? a[0] : a[0] + (a[1] - a[0]) * t;
                dst[2 * size_t(f)] += v * g0;
                dst[2 * size_t(f) + 1] += v * g1;
                if constexpr (decltype(withSend)::value)
                {
                    send[2 * size_t(f)] += v * s0;
                    send[2 * size_t(f) + 1] += v * s1;
                }
            }
        };
        if (sendGain != 0.0f)
            mix(std::true_type());
        else
            mix(std::false_type());
        real = false; // done
    }
    for (unsigned f = 0; real && f < n; ++f)
    {
        double p = pos + double(f) * step;
        int64_t ip = int64_t(std::floor(p));
        float t = float(p - double(ip));
        const float* a = src + size_t(ip - i0) * size_t(sc);
        const float* b = a + sc;
        float* o = dst + size_t(f) * size_t(outCh);
        float* s = send != nullptr ? send + size_t(f) * size_t(outCh) : nullptr;
        if (sc == 1)
        {
            float v = t == 0.0f ? a[0] : a[0] + (b[0] - a[0]) * t;
            if (outCh == 1)
                o[0] += v * gains[0];
            else
            {
                o[0] += v * gains[0];
                o[1] += v * gains[1];
            }
            if (sendGain != 0.0f)
                for (int c = 0; c < std::min(outCh, 2); ++c)
                    s[c] += v * gains[c] * sendGain;
        }
        else if (sc == 2 && outCh >= 2)
        {
            float l = t == 0.0f ? a[0] : a[0] + (b[0] - a[0]) * t;
            float r = t == 0.0f ? a[1] : a[1] + (b[1] - a[1]) * t;
            o[0] += l * gains[0];
            o[1] += r * gains[1];
            if (sendGain != 0.0f)
            {
                s[0] += l * gains[0] * sendGain;
                s[1] += r * gains[1] * sendGain;
            }
        }
        else
        {
            for (int c = 0; c < sc; ++c)
            {
                float v = t == 0.0f ? a[c] : a[c] + (b[c] - a[c]) * t;
                if (outCh == 1)
                    o[0] += v * volume / float(sc);
                else if (c < outCh)
                    o[c] += v * (c < 2 ? gains[c] : volume);
            }
        }
    }
    pos += double(n) * step;
    // Loops and ends.
    bool loop = (ch->mode & FMOD_LOOP_NORMAL) != 0;
    bool ended = endsHere;
    if (decoder != nullptr)
    {
        StreamState& st = StreamStates()[ch];
        if (st.endFrame >= 0 && pos >= double(st.endFrame))
            ended = true;
    }
    else
    {
        double length = double(sound->lengthFrames);
        double loopStart = std::min<double>(sound->loopStart, length);
        double loopEnd = sound->loopEnd != 0 ? std::min<double>(sound->loopEnd, length) : length;
        if (loop && loopEnd > loopStart)
        {
            double span = loopEnd - loopStart;
            if (pos >= loopEnd)
                pos = loopStart + std::fmod(pos - loopStart, span);
            else if (pos < 0)
                pos = loopEnd - std::fmod(-pos, span);
        }
        else if (pos >= length || pos < 0)
            ended = true;
    }
    ch->position = pos;
    if (ended)
        system->FinishChannel(ch, false);
}

void RecomputeChannel3D(ChannelI* ch)
{
    SystemI* system = ch->system;
    if (!(ch->mode & FMOD_3D))
        return;
    FMOD_VECTOR rel{ch->pos.x - system->listenerPos.x, ch->pos.y - system->listenerPos.y, ch->pos.z - system->listenerPos.z};
    float distance = std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
    if (system->rolloff != nullptr)
        ch->audibility3D = Clampf(system->rolloff(reinterpret_cast<FMOD_CHANNEL*>(ChannelHandle(ch)), distance), 0.0f, 1.0f);
    else
    {
        float d = std::max(distance, ch->minDistance);
        d = ch->minDistance + (d - ch->minDistance) * system->rolloffScale;
        ch->audibility3D = d > 0 ? Clampf(ch->minDistance / d, 0.0f, 1.0f) : 1.0f;
    }
    const FMOD_VECTOR& f = system->listenerForward;
    const FMOD_VECTOR& u = system->listenerUp;
    FMOD_VECTOR right{u.y * f.z - u.z * f.y, u.z * f.x - u.x * f.z, u.x * f.y - u.y * f.x};
    float rl = std::sqrt(right.x * right.x + right.y * right.y + right.z * right.z);
    float pan = 0.0f;
    if (distance > 1e-6f && rl > 1e-6f)
        pan = (rel.x * right.x + rel.y * right.y + rel.z * right.z) / (distance * rl);
    ch->pan3D = pan * (1.0f - Clampf(ch->spread, 0.0f, 360.0f) / 360.0f);
    // Doppler: the speed of each end along the line between them.
    float scale = system->dopplerScale * ch->dopplerLevel;
    ch->doppler = 1.0f;
    if (distance > 1e-6f && scale > 0.0f)
    {
        const float c = 340.0f;
        FMOD_VECTOR dir{-rel.x / distance, -rel.y / distance, -rel.z / distance}; // source towards listener
        float vs = (ch->vel.x * dir.x + ch->vel.y * dir.y + ch->vel.z * dir.z) * scale;
        float vl = (system->listenerVel.x * dir.x + system->listenerVel.y * dir.y + system->listenerVel.z * dir.z) * scale;
        float num = c - vl, den = c - vs;
        if (den < c * 0.1f)
            den = c * 0.1f;
        ch->doppler = Clampf(num / den, 0.1f, 10.0f);
    }
}
} // namespace

FMOD::Channel* ChannelHandle(ChannelI* channel)
{
    uintptr_t value = (uintptr_t(channel->generation) << 20) | uintptr_t(channel->slot + 1);
    return reinterpret_cast<FMOD::Channel*>(value);
}

ChannelI* ResolveChannel(const FMOD::Channel* handle)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    size_t slot = size_t(value & 0xFFFFF);
    if (slot == 0)
        return nullptr;
    std::vector<ChannelI*>& slots = AllChannelSlots();
    if (slot - 1 >= slots.size())
        return nullptr;
    ChannelI* ch = slots[slot - 1];
    if (ch == nullptr || !ch->inUse || ch->generation != uint32_t(value >> 20))
        return nullptr;
    return ch;
}

void SystemI::FinishChannel(ChannelI* ch, bool callNow)
{
    if (!ch->inUse)
        return;
    if (!ch->ended)
    {
        ch->ended = true;
        ++groupTreeStamp;
        if (ch->sound != nullptr && ch->sound->playingVoices > 0)
            --ch->sound->playingVoices;
        endedQueue.push_back(ch);
    }
    if (callNow)
    {
        endedQueue.erase(std::remove(endedQueue.begin(), endedQueue.end(), ch), endedQueue.end());
        FMOD_CHANNEL_CALLBACK callback = ch->callback;
        FMOD::Channel* handle = ChannelHandle(ch);
        if (callback != nullptr)
            callback(reinterpret_cast<FMOD_CHANNEL*>(handle), FMOD_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
        // Free the slot.
        MoveChannel(ch, nullptr);
        StreamStates().erase(ch);
        ch->decoder.reset();
        ch->inUse = false;
        ch->sound = nullptr;
        ch->sourceDSP = nullptr;
        ++ch->generation;
    }
}

void SystemI::DeliverEnds()
{
    while (!endedQueue.empty())
    {
        ChannelI* ch = endedQueue.front();
        FinishChannel(ch, true);
    }
}

void SystemI::Update3D()
{
    for (ChannelI* ch : channels)
        if (ch->inUse && !ch->ended)
            RecomputeChannel3D(ch);
    // The global reverb takes the properties of the 3D reverbs around the listener, weighted by how
    // far inside each one the listener is.
    if (globalReverb != nullptr && globalReverb->effect != nullptr)
    {
        float best = 0.0f;
        const FMOD_REVERB_PROPERTIES* chosen = nullptr;
        for (ReverbI* r : reverbs)
        {
            if (!r->active)
                continue;
            float dx = listenerPos.x - r->position.x, dy = listenerPos.y - r->position.y, dz = listenerPos.z - r->position.z;
            float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            float w = d <= r->minDistance ? 1.0f : (d >= r->maxDistance ? 0.0f : (r->maxDistance - d) / (r->maxDistance - r->minDistance));
            if (w > best)
            {
                best = w;
                chosen = &r->properties;
            }
        }
        std::vector<float>& p = globalReverb->effect->params;
        if (chosen != nullptr && best > 0.0f)
        {
            float weightMB = best >= 1.0f ? 0.0f : 2000.0f * std::log10(std::max(best, 1e-5f));
            p = {-10000.0f, float(chosen->Room) + weightMB, float(chosen->RoomHF), chosen->DecayTime, chosen->DecayHFRatio,
                 float(chosen->Reflections), chosen->ReflectionsDelay, float(chosen->Reverb), chosen->ReverbDelay,
                 chosen->Diffusion, chosen->Density, chosen->HFReference, float(chosen->RoomLF), chosen->LFReference};
            globalReverb->bypass = false;
        }
        else
            globalReverb->bypass = true;
    }
}

void SystemI::MixBlock(float* out)
{
    unsigned frames = bufferLength;
    size_t n = size_t(frames) * size_t(outputChannels);
    ++tick;
    // The voices' reverb sends are gathered only while the reverb listens (it hears the previous block's
    // sends, so a reverb switched on starts from the sends of the first block it is on for).
    if (globalReverb != nullptr && !globalReverb->bypass && globalReverb->active)
        reverbSend.assign(n, 0.0f);
    else
        reverbSend.clear();
    // Voices beyond the software channel count go virtual: by priority, then by age.
    std::vector<ChannelI*> active;
    for (ChannelI* ch : channels)
        if (ch->inUse && !ch->ended)
            active.push_back(ch);
    if (int(active.size()) > softwareChannels)
    {
        std::stable_sort(active.begin(), active.end(), [](const ChannelI* a, const ChannelI* b) {
            return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
        });
        for (size_t i = 0; i < active.size(); ++i)
            active[i]->virtualVoice = int(i) >= softwareChannels;
    }
    else
        for (ChannelI* ch : active)
            ch->virtualVoice = false;
    const float* mixed = ProcessDSP(soundcard, frames);
    std::memcpy(out, mixed, n * sizeof(float));
    // Voices not reached through the graph (their group silenced by an inactive unit) stay where they are.
    reverbSendPrev.swap(reverbSend);
    AdvanceRecording(this, frames);
    dspClock.fetch_add(frames);
}

// ---- Outputs -------------------------------------------------------------------------------------

namespace
{
void WriteWavHeader(FILE* file, int rate, int channels, uint64_t frames)
{
    uint32_t dataBytes = uint32_t(std::min<uint64_t>(frames * uint64_t(channels) * 2, 0xFFFFFFF0u));
    unsigned char h[44];
    std::memcpy(h, "RIFF", 4);
    uint32_t v = dataBytes + 36;
    std::memcpy(h + 4, &v, 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    v = 16;
    std::memcpy(h + 16, &v, 4);
    uint16_t s = 1;
    std::memcpy(h + 20, &s, 2);
    s = uint16_t(channels);
    std::memcpy(h + 22, &s, 2);
    v = uint32_t(rate);
    std::memcpy(h + 24, &v, 4);
    v = uint32_t(rate * channels * 2);
    std::memcpy(h + 28, &v, 4);
    s = uint16_t(channels * 2);
    std::memcpy(h + 32, &s, 2);
    s = 16;
    std::memcpy(h + 34, &s, 2);
    std::memcpy(h + 36, "data", 4);
    std::memcpy(h + 40, &dataBytes, 4);
    std::fseek(file, 0, SEEK_SET);
    std::fwrite(h, 1, 44, file);
    std::fseek(file, 0, SEEK_END);
}

void WriteWavBlock(SystemI* system, const float* block, size_t floats)
{
    if (system->wav == nullptr)
        return;
    std::vector<int16_t> pcm(floats);
    for (size_t i = 0; i < floats; ++i)
        pcm[i] = int16_t(std::lrint(Clampf(block[i], -1.0f, 1.0f) * 32767.0f));
    std::fwrite(pcm.data(), 2, floats, system->wav);
    system->wavFrames += floats / size_t(system->outputChannels);
}

bool IsWavWriter(FMOD_OUTPUTTYPE output) { return output == FMOD_OUTPUTTYPE_WAVWRITER || output == FMOD_OUTPUTTYPE_WAVWRITER_NRT; }
bool IsPull(FMOD_OUTPUTTYPE output) { return output == FMOD_OUTPUTTYPE_NOSOUND_NRT || output == FMOD_OUTPUTTYPE_WAVWRITER_NRT; }
} // namespace

void SystemI::StartOutput()
{
    if (IsWavWriter(output))
    {
        const std::string& path = GetSettings().wavPath;
        wav = std::fopen(path.empty() ? "fmodoutput.wav" : path.c_str(), "wb");
        if (wav != nullptr)
            WriteWavHeader(wav, sampleRate, outputChannels, 0);
        wavFrames = 0;
    }
    clockStart = -1.0;
    framesPaced = 0;
}

void SystemI::StopOutput()
{
    device.reset();
    if (wav != nullptr)
    {
        WriteWavHeader(wav, sampleRate, outputChannels, wavFrames);
        std::fclose(wav);
        wav = nullptr;
    }
}

// ---- Recording -----------------------------------------------------------------------------------

void AdvanceRecording(SystemI* system, unsigned frames)
{
    for (RecordDriver& d : system->recordDrivers)
    {
        if (!d.recording || d.target == nullptr || d.target->data.empty())
            continue;
        SoundI* target = d.target;
        // Consume what the block's time gives at the target's rate.
        size_t want = size_t(double(frames) * double(target->defaultFrequency) / double(system->sampleRate) + 0.5);
        size_t take = std::min(want, d.pending.size());
        int bps = target->BytesPerSample();
        uint64_t length = target->lengthFrames;
        for (size_t i = 0; i < take && d.recording; ++i)
        {
            if (d.position >= length)
            {
                if (!d.loop)
                {
                    d.recording = false;
                    break;
                }
                d.position = 0;
            }
            float v = Clampf(d.pending[i], -1.0f, 1.0f);
            unsigned char* p = &target->data[size_t(d.position) * size_t(target->channels) * size_t(bps)];
            switch (target->format)
            {
            case FMOD_SOUND_FORMAT_PCM8: *reinterpret_cast<int8_t*>(p) = int8_t(std::lrint(std::min(v * 128.0f, 127.0f))); break;
            case FMOD_SOUND_FORMAT_PCM24:
            {
                int32_t s = int32_t(std::lrint(std::min(double(v) * 8388608.0, 8388607.0)));
                p[0] = uint8_t(s); p[1] = uint8_t(s >> 8); p[2] = uint8_t(s >> 16);
                break;
            }
            case FMOD_SOUND_FORMAT_PCM32:
            {
                int32_t s = int32_t(std::llrint(std::min(double(v) * 2147483648.0, 2147483647.0)));
                std::memcpy(p, &s, 4);
                break;
            }
            case FMOD_SOUND_FORMAT_PCMFLOAT: std::memcpy(p, &v, 4); break;
            default:
            {
                int16_t s = int16_t(std::lrint(std::min(v * 32768.0f, 32767.0f)));
                std::memcpy(p, &s, 2);
                break;
            }
            }
            ++d.position;
            if (d.position >= length && !d.loop)
                d.recording = false;
        }
        d.pending.erase(d.pending.begin(), d.pending.begin() + long(take));
    }
}

// ---- Global calls --------------------------------------------------------------------------------

FMOD_RESULT Memory_Initialize(void*, int, FMOD_MEMORY_ALLOCCALLBACK useralloc, FMOD_MEMORY_REALLOCCALLBACK,
                              FMOD_MEMORY_FREECALLBACK userfree, FMOD_MEMORY_TYPE)
{
    Settings& s = GetSettings();
    s.alloc = useralloc;
    s.free = userfree;
    return FMOD_OK;
}

FMOD_RESULT Debug_SetLevel(unsigned int level)
{
    GetSettings().debugLevel = level;
    return FMOD_OK;
}

unsigned int Debug_GetLevel() { return GetSettings().debugLevel; }

FMOD_RESULT System_Create(System** system)
{
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = nullptr;
    if (FMOD_RESULT r = InjectedFailure("System_Create"))
        return r;
    EngineGuard guard(EngineLock());
    SystemI* s = new SystemI();
    s->output = GetSettings().defaultOutput;
    LiveSystems().push_back(s);
    *system = Handle(s);
    return FMOD_OK;
}

#define SYSTEM_SELF SystemI* self = AsSystem(this); EngineGuard guard(EngineLock())
#define INJECT(name) if (FMOD_RESULT injected = InjectedFailure(name)) return injected

FMOD_RESULT System::release()
{
    {
        SystemI* self = AsSystem(this);
        EngineGuard guard(EngineLock());
        if (self->initialized)
            close();
    }
    EngineGuard guard(EngineLock());
    std::vector<SystemI*>& live = LiveSystems();
    live.erase(std::remove(live.begin(), live.end(), AsSystem(this)), live.end());
    delete AsSystem(this);
    return FMOD_OK;
}

FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output)
{
    SYSTEM_SELF;
    INJECT("setOutput");
    if (self->initialized)
        return FMOD_ERR_INITIALIZED;
    if (output < FMOD_OUTPUTTYPE_AUTODETECT || output > FMOD_OUTPUTTYPE_SDL || output == 1)
        return FMOD_ERR_INVALID_PARAM;
    self->output = output;
    return FMOD_OK;
}

FMOD_RESULT System::setMaxDecodedSampleBytes(unsigned long long bytes)
{
    SYSTEM_SELF;
    self->maxDecodedSampleBytes = bytes != 0 ? uint64_t(bytes) : kDefaultMaxDecodedSampleBytes;
    return FMOD_OK;
}

FMOD_RESULT System::getMaxDecodedSampleBytes(unsigned long long* bytes)
{
    SYSTEM_SELF;
    if (bytes == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *bytes = self->maxDecodedSampleBytes;
    return FMOD_OK;
}

FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output)
{
    SYSTEM_SELF;
    if (output != nullptr)
        *output = self->output;
    return FMOD_OK;
}

FMOD_RESULT System::getNumDrivers(int* numdrivers)
{
    SYSTEM_SELF;
    if (numdrivers == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    INJECT("getNumDrivers");
    if (self->output == FMOD_OUTPUTTYPE_AUTODETECT || self->output == FMOD_OUTPUTTYPE_SDL)
        *numdrivers = CountSDLOutputDevices();
    else
        *numdrivers = 1;
    return FMOD_OK;
}

FMOD_RESULT System::getDriverInfo(int id, char* name, int namelen, FMOD_GUID* guid)
{
    SYSTEM_SELF;
    if (name != nullptr && namelen > 0)
        std::snprintf(name, size_t(namelen), "%s", IsPull(self->output) ? "Pull output" : "Output");
    if (guid != nullptr)
        std::memset(guid, 0, sizeof(*guid));
    return id >= 0 ? FMOD_OK : FMOD_ERR_INVALID_PARAM;
}

FMOD_RESULT System::getDriverCaps(int id, FMOD_CAPS* caps, int* controlpaneloutputrate, FMOD_SPEAKERMODE* speakermode)
{
    SYSTEM_SELF;
    INJECT("getDriverCaps");
    if (id < 0)
        return FMOD_ERR_INVALID_PARAM;
    if (caps) *caps = FMOD_CAPS_OUTPUT_FORMAT_PCM16 | FMOD_CAPS_OUTPUT_FORMAT_PCMFLOAT;
    if (controlpaneloutputrate) *controlpaneloutputrate = self->sampleRate;
    if (speakermode) *speakermode = GetSettings().driverSpeakerMode;
    return FMOD_OK;
}

FMOD_RESULT System::setDriver(int driver)
{
    SYSTEM_SELF;
    INJECT("setDriver");
    if (driver < 0)
        return FMOD_ERR_INVALID_PARAM;
    self->driver = driver;
    return FMOD_OK;
}

FMOD_RESULT System::getDriver(int* driver)
{
    SYSTEM_SELF;
    if (driver != nullptr)
        *driver = self->driver;
    return FMOD_OK;
}

FMOD_RESULT System::setSoftwareChannels(int count)
{
    SYSTEM_SELF;
    INJECT("setSoftwareChannels");
    if (self->initialized)
        return FMOD_ERR_INITIALIZED;
    if (count < 0 || count > 4096)
        return FMOD_ERR_INVALID_PARAM;
    self->softwareChannels = count;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareChannels(int* count)
{
    SYSTEM_SELF;
    if (count != nullptr)
        *count = self->softwareChannels;
    return FMOD_OK;
}

FMOD_RESULT System::setSoftwareFormat(int samplerate, FMOD_SOUND_FORMAT format, int numoutputchannels, int maxinputchannels,
                                      FMOD_DSP_RESAMPLER resamplemethod)
{
    SYSTEM_SELF;
    INJECT("setSoftwareFormat");
    if (self->initialized)
        return FMOD_ERR_INITIALIZED;
    if (samplerate < 8000 || samplerate > 192000 || numoutputchannels < 0 || numoutputchannels > 8 || maxinputchannels > 16)
        return FMOD_ERR_INVALID_PARAM;
    self->sampleRate = samplerate;
    self->softwareFormat = format;
    self->requestedOutputChannels = numoutputchannels;
    self->maxInputChannels = maxinputchannels;
    self->resampler = resamplemethod;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareFormat(int* samplerate, FMOD_SOUND_FORMAT* format, int* numoutputchannels, int* maxinputchannels,
                                      FMOD_DSP_RESAMPLER* resamplemethod, int* bits)
{
    SYSTEM_SELF;
    if (samplerate) *samplerate = self->sampleRate;
    if (format) *format = self->softwareFormat;
    if (numoutputchannels) *numoutputchannels = self->initialized ? self->outputChannels : self->requestedOutputChannels;
    if (maxinputchannels) *maxinputchannels = self->maxInputChannels;
    if (resamplemethod) *resamplemethod = self->resampler;
    if (bits) *bits = 16;
    return FMOD_OK;
}

FMOD_RESULT System::setDSPBufferSize(unsigned int bufferlength, int numbuffers)
{
    SYSTEM_SELF;
    INJECT("setDSPBufferSize");
    if (self->initialized)
        return FMOD_ERR_INITIALIZED;
    if (bufferlength < 16 || bufferlength > 16384 || numbuffers < 2)
        return FMOD_ERR_INVALID_PARAM;
    self->bufferLength = bufferlength;
    self->numBuffers = numbuffers;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPBufferSize(unsigned int* bufferlength, int* numbuffers)
{
    SYSTEM_SELF;
    INJECT("getDSPBufferSize");
    if (bufferlength) *bufferlength = self->bufferLength;
    if (numbuffers) *numbuffers = self->numBuffers;
    return FMOD_OK;
}

FMOD_RESULT System::setFileSystem(FMOD_FILE_OPENCALLBACK useropen, FMOD_FILE_CLOSECALLBACK userclose, FMOD_FILE_READCALLBACK userread,
                                  FMOD_FILE_SEEKCALLBACK userseek, void*, void*, int)
{
    SYSTEM_SELF;
    self->fileOpen = useropen;
    self->fileClose = userclose;
    self->fileRead = userread;
    self->fileSeek = userseek;
    return FMOD_OK;
}

FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE speakermode)
{
    SYSTEM_SELF;
    INJECT("setSpeakerMode");
    if (self->initialized)
        return FMOD_ERR_INITIALIZED;
    if (speakermode < 0 || speakermode > 9)
        return FMOD_ERR_INVALID_PARAM;
    self->speakerMode = speakermode;
    return FMOD_OK;
}

FMOD_RESULT System::getSpeakerMode(FMOD_SPEAKERMODE* speakermode)
{
    SYSTEM_SELF;
    if (speakermode != nullptr)
        *speakermode = self->speakerMode;
    return FMOD_OK;
}

FMOD_RESULT System::setCallback(FMOD_SYSTEM_CALLBACK callback)
{
    SYSTEM_SELF;
    INJECT("setCallback");
    self->systemCallback = callback;
    return FMOD_OK;
}

FMOD_RESULT System::setStreamBufferSize(unsigned int, FMOD_TIMEUNIT)
{
    EngineGuard guard(EngineLock());
    INJECT("setStreamBufferSize");
    return FMOD_OK;
}

FMOD_RESULT System::init(int maxchannels, FMOD_INITFLAGS, void*)
{
    SYSTEM_SELF;
    INJECT("init");
    if (self->initialized)
        return FMOD_ERR_INITIALIZED;
    if (maxchannels < 0 || maxchannels > 4093)
        return FMOD_ERR_INVALID_PARAM;
    self->maxChannels = maxchannels;
    self->outputChannels = self->requestedOutputChannels > 0 ? self->requestedOutputChannels : SpeakerModeChannels(self->speakerMode);
    if (self->output == FMOD_OUTPUTTYPE_AUTODETECT || self->output == FMOD_OUTPUTTYPE_SDL)
    {
        FMOD_RESULT r = FMOD_OK;
        self->device = OpenSDLOutput(self, r);
        if (self->device == nullptr)
        {
            if (self->output == FMOD_OUTPUTTYPE_SDL)
                return FMOD_ERR_OUTPUT_INIT;
            self->output = FMOD_OUTPUTTYPE_NOSOUND;
        }
        else
            self->output = FMOD_OUTPUTTYPE_SDL;
    }
    // The graph: the sound card unit hears the master group and the global reverb.
    self->soundcard = NewDSP(self, kDSPSoundcard, "FMOD SoundCard Unit");
    self->master = NewGroup(self, "FMOD master group");
    self->master->isMaster = true;
    Connect(self->soundcard, self->master->head, nullptr);
    self->globalReverb = NewDSP(self, kDSPGlobalReverb, "SFX Reverb");
    self->globalReverb->type = FMOD_DSP_TYPE_SFXREVERB;
    self->globalReverb->effect = CreateBuiltinEffect(FMOD_DSP_TYPE_SFXREVERB, self->sampleRate, self->outputChannels);
    self->globalReverb->bypass = true;
    Connect(self->soundcard, self->globalReverb, nullptr);
    self->reverbSendPrev.assign(size_t(self->bufferLength) * size_t(self->outputChannels), 0.0f);
    self->dspClock = 0;
    self->initialized = true;
    self->StartOutput();
    return FMOD_OK;
}

FMOD_RESULT System::close()
{
    SYSTEM_SELF;
    if (!self->initialized)
        return FMOD_OK;
    self->device.reset(); // the device thread stops before the graph goes
    for (ChannelI* ch : self->channels)
        if (ch->inUse)
        {
            self->FinishChannel(ch, false);
            self->FinishChannel(ch, true);
        }
    for (RecordDriver& d : self->recordDrivers)
    {
        if (d.sdlDevice != 0)
            StopSDLCapture(self, int(&d - self->recordDrivers.data()));
        d.recording = false;
        d.target = nullptr;
    }
    while (!self->sounds.empty())
    {
        SoundI* sound = self->sounds.back();
        Handle(sound)->release();
    }
    for (ReverbI* r : self->reverbs)
        delete r;
    self->reverbs.clear();
    for (ChannelGroupI* g : self->groups)
        delete g;
    self->groups.clear();
    while (!self->dsps.empty())
    {
        DSPI* dsp = self->dsps.back();
        if (dsp->role == kDSPUnit && dsp->description.release != nullptr)
            dsp->description.release(&dsp->state);
        DeleteDSP(dsp);
    }
    std::vector<ChannelI*>& slots = AllChannelSlots();
    for (ChannelI* ch : self->channels)
    {
        slots[size_t(ch->slot)] = nullptr;
        delete ch;
    }
    self->channels.clear();
    self->endedQueue.clear();
    ++self->groupTreeStamp;
    self->master = nullptr;
    self->soundcard = nullptr;
    self->globalReverb = nullptr;
    self->StopOutput();
    self->pending.clear();
    self->pendingOffset = 0;
    self->initialized = false;
    return FMOD_OK;
}

FMOD_RESULT System::lockDSP()
{
    EngineLock().lock();
    return FMOD_OK;
}

FMOD_RESULT System::unlockDSP()
{
    if (!EngineLock().OwnedHere())
        return FMOD_ERR_BADCOMMAND;
    EngineLock().unlock();
    return FMOD_OK;
}

FMOD_RESULT System::getGroupTreeStamp(unsigned long long* stamp)
{
    SYSTEM_SELF;
    if (stamp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *stamp = self->groupTreeStamp;
    return FMOD_OK;
}

FMOD_RESULT System::update()
{
    SYSTEM_SELF;
    if (!self->initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (self->output == FMOD_OUTPUTTYPE_NOSOUND || self->output == FMOD_OUTPUTTYPE_WAVWRITER)
    {
        Settings& s = GetSettings();
        double now = s.clock != nullptr ? s.clock(s.clockUser) : WallSeconds();
        if (self->clockStart < 0)
            self->clockStart = now;
        uint64_t target = uint64_t(std::max(0.0, now - self->clockStart) * self->sampleRate);
        // Never more than a second of catching up in one update.
        if (target > self->framesPaced + uint64_t(self->sampleRate))
            self->framesPaced = target - uint64_t(self->sampleRate);
        std::vector<float> block(size_t(self->bufferLength) * size_t(self->outputChannels));
        while (self->framesPaced + self->bufferLength <= target)
        {
            self->MixBlock(block.data());
            WriteWavBlock(self, block.data(), block.size());
            self->framesPaced += self->bufferLength;
        }
    }
    self->Update3D();
    self->DeliverEnds();
    if (self->deviceListChanged && self->systemCallback != nullptr)
    {
        self->deviceListChanged = false;
        self->systemCallback(reinterpret_cast<FMOD_SYSTEM*>(this), FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr);
    }
    return FMOD_OK;
}

FMOD_RESULT System::mixOutput(float* out, unsigned int frames)
{
    SYSTEM_SELF;
    if (!self->initialized)
        return FMOD_ERR_UNINITIALIZED;
    size_t want = size_t(frames) * size_t(self->outputChannels);
    size_t done = 0;
    while (done < want)
    {
        if (self->pendingOffset >= self->pending.size())
        {
            self->pending.resize(size_t(self->bufferLength) * size_t(self->outputChannels));
            self->MixBlock(self->pending.data());
            WriteWavBlock(self, self->pending.data(), self->pending.size());
            self->pendingOffset = 0;
        }
        size_t n = std::min(want - done, self->pending.size() - self->pendingOffset);
        std::memcpy(out + done, self->pending.data() + self->pendingOffset, n * sizeof(float));
        done += n;
        self->pendingOffset += n;
    }
    return FMOD_OK;
}

FMOD_RESULT System::set3DSettings(float dopplerscale, float distancefactor, float rolloffscale)
{
    SYSTEM_SELF;
    if (dopplerscale < 0 || distancefactor <= 0 || rolloffscale < 0)
        return FMOD_ERR_INVALID_PARAM;
    self->dopplerScale = dopplerscale;
    self->distanceFactor = distancefactor;
    self->rolloffScale = rolloffscale;
    return FMOD_OK;
}

FMOD_RESULT System::get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale)
{
    SYSTEM_SELF;
    if (dopplerscale) *dopplerscale = self->dopplerScale;
    if (distancefactor) *distancefactor = self->distanceFactor;
    if (rolloffscale) *rolloffscale = self->rolloffScale;
    return FMOD_OK;
}

FMOD_RESULT System::set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel, const FMOD_VECTOR* forward,
                                            const FMOD_VECTOR* up)
{
    SYSTEM_SELF;
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    if (pos) self->listenerPos = *pos;
    if (vel) self->listenerVel = *vel;
    if (forward) self->listenerForward = *forward;
    if (up) self->listenerUp = *up;
    return FMOD_OK;
}

FMOD_RESULT System::get3DListenerAttributes(int listener, FMOD_VECTOR* pos, FMOD_VECTOR* vel, FMOD_VECTOR* forward, FMOD_VECTOR* up)
{
    SYSTEM_SELF;
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    if (pos) *pos = self->listenerPos;
    if (vel) *vel = self->listenerVel;
    if (forward) *forward = self->listenerForward;
    if (up) *up = self->listenerUp;
    return FMOD_OK;
}

FMOD_RESULT System::set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback)
{
    SYSTEM_SELF;
    INJECT("set3DRolloffCallback");
    self->rolloff = callback;
    return FMOD_OK;
}

FMOD_RESULT System::createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    SystemI* self = AsSystem(this);
    {
        EngineGuard guard(EngineLock());
        INJECT("createSound");
        if (!self->initialized)
            return FMOD_ERR_UNINITIALIZED;
    }
    // Opening runs without the engine lock: a blocking open may call back into the caller, whose
    // callbacks may take their own locks while the mixer wants ours.
    FMOD_RESULT result = FMOD_OK;
    SoundI* created = CreateSoundObject(self, name_or_data, mode, exinfo, result);
    if (created == nullptr)
        return result;
    EngineGuard guard(EngineLock());
    self->sounds.push_back(created);
    *sound = Handle(created);
    return FMOD_OK;
}

FMOD_RESULT System::createStream(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    return createSound(name_or_data, mode | FMOD_CREATESTREAM, exinfo, sound);
}

FMOD_RESULT System::createDSP(FMOD_DSP_DESCRIPTION* description, DSP** dsp)
{
    SYSTEM_SELF;
    if (description == nullptr || dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *dsp = nullptr;
    INJECT("createDSP");
    if (!self->initialized)
        return FMOD_ERR_UNINITIALIZED;
    DSPI* unit = NewDSP(self, kDSPUnit, description->name);
    unit->description = *description;
    unit->userdata = description->userdata;
    unit->state.instance = Handle(unit);
    unit->userParams.resize(size_t(std::max(description->numparameters, 0)));
    for (int i = 0; i < description->numparameters && description->paramdesc != nullptr; ++i)
        unit->userParams[size_t(i)] = description->paramdesc[i].defaultval;
    if (description->create != nullptr)
    {
        FMOD_RESULT r = description->create(&unit->state);
        if (r != FMOD_OK)
        {
            DeleteDSP(unit);
            return r;
        }
    }
    *dsp = Handle(unit);
    return FMOD_OK;
}

FMOD_RESULT System::createDSPByType(FMOD_DSP_TYPE type, DSP** dsp)
{
    SYSTEM_SELF;
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *dsp = nullptr;
    INJECT("createDSPByType");
    if (!self->initialized)
        return FMOD_ERR_UNINITIALIZED;
    std::unique_ptr<BuiltinEffect> effect = CreateBuiltinEffect(type, self->sampleRate, self->outputChannels);
    if (effect == nullptr)
        return type > 0 && type <= FMOD_DSP_TYPE_TREMOLO ? FMOD_ERR_UNSUPPORTED : FMOD_ERR_INVALID_PARAM;
    DSPI* unit = NewDSP(self, kDSPUnit, BuiltinEffectName(type));
    unit->type = type;
    unit->effect = std::move(effect);
    unit->state.instance = Handle(unit);
    *dsp = Handle(unit);
    return FMOD_OK;
}

FMOD_RESULT System::createChannelGroup(const char* name, ChannelGroup** channelgroup)
{
    SYSTEM_SELF;
    if (channelgroup == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *channelgroup = nullptr;
    INJECT("createChannelGroup");
    if (!self->initialized)
        return FMOD_ERR_UNINITIALIZED;
    ChannelGroupI* group = NewGroup(self, name);
    Reparent(group, self->master);
    *channelgroup = Handle(group);
    return FMOD_OK;
}

FMOD_RESULT System::createReverb(Reverb** reverb)
{
    SYSTEM_SELF;
    if (reverb == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    INJECT("createReverb");
    if (!self->initialized)
        return FMOD_ERR_UNINITIALIZED;
    ReverbI* r = new ReverbI();
    r->system = self;
    r->properties.Room = -10000;
    r->properties.DecayTime = 1.0f;
    r->properties.DecayHFRatio = 0.5f;
    r->properties.Reflections = -10000;
    r->properties.HFReference = 5000;
    r->properties.LFReference = 250;
    r->properties.Diffusion = 100;
    r->properties.Density = 100;
    self->reverbs.push_back(r);
    *reverb = Handle(r);
    return FMOD_OK;
}

namespace
{
FMOD_RESULT NewVoice(SystemI* self, ChannelI** out)
{
    *out = nullptr;
    int inUse = 0;
    ChannelI* free = nullptr;
    for (ChannelI* ch : self->channels)
    {
        if (ch->inUse)
            ++inUse;
        else if (free == nullptr)
            free = ch;
    }
    if (inUse >= self->maxChannels)
        return FMOD_ERR_CHANNEL_ALLOC;
    if (free == nullptr)
    {
        free = new ChannelI();
        free->system = self;
        std::vector<ChannelI*>& slots = AllChannelSlots();
        auto hole = std::find(slots.begin(), slots.end(), nullptr);
        if (hole != slots.end())
        {
            free->slot = int(hole - slots.begin());
            *hole = free;
        }
        else
        {
            if (slots.size() >= 0xFFFFE)
            {
                delete free;
                return FMOD_ERR_CHANNEL_ALLOC;
            }
            free->slot = int(slots.size());
            slots.push_back(free);
        }
        free->generation = 1;
        free->head = NewDSP(self, kDSPChannelHead, "Channel");
        free->head->channel = free;
        self->channels.push_back(free);
    }
    ChannelI* ch = free;
    uint32_t generation = ch->generation;
    DSPI* head = ch->head;
    int slot = ch->slot;
    ch->~ChannelI();
    new (ch) ChannelI();
    ch->system = self;
    ch->generation = generation;
    ch->head = head;
    ch->slot = slot;
    ch->inUse = true;
    ch->order = ++self->voiceOrder;
    *out = ch;
    return FMOD_OK;
}
} // namespace

FMOD_RESULT System::playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel)
{
    SYSTEM_SELF;
    if (channel != nullptr)
        *channel = nullptr;
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    INJECT("playSound");
    if (!self->initialized)
        return FMOD_ERR_UNINITIALIZED;
    SoundI* s = reinterpret_cast<SoundI*>(sound);
    if (s->openState != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    if (!s->subSounds.empty() && s->channels == 0)
        return FMOD_ERR_SUBSOUNDS;
    if (s->IsStream() && s->playingVoices > 0)
    {
        // A stream has one cursor: a second play takes it over.
        for (ChannelI* other : self->channels)
            if (other->inUse && !other->ended && other->sound == s)
                self->FinishChannel(other, false);
        self->DeliverEnds();
    }
    (void)channelid;
    ChannelI* ch = nullptr;
    if (FMOD_RESULT r = NewVoice(self, &ch))
        return r;
    ch->sound = s;
    ch->mode = s->mode;
    ch->frequency = s->defaultFrequency;
    ch->volume = s->defaultVolume;
    ch->pan = s->defaultPan;
    ch->priority = s->defaultPriority;
    ch->paused = paused;
    if (!s->encoded.empty() && !s->IsStream())
        ch->decoder = OpenVoiceDecoder(s);
    else if (s->stream != nullptr)
        s->stream->Seek(0);
    ++s->playingVoices;
    MoveChannel(ch, self->master);
    RecomputeChannel3D(ch);
    if (channel != nullptr)
        *channel = ChannelHandle(ch);
    return FMOD_OK;
}

FMOD_RESULT System::playDSP(FMOD_CHANNELINDEX, DSP* dsp, bool paused, Channel** channel)
{
    SYSTEM_SELF;
    if (channel != nullptr)
        *channel = nullptr;
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    INJECT("playDSP");
    if (!self->initialized)
        return FMOD_ERR_UNINITIALIZED;
    ChannelI* ch = nullptr;
    if (FMOD_RESULT r = NewVoice(self, &ch))
        return r;
    ch->sourceDSP = reinterpret_cast<DSPI*>(dsp);
    ch->mode = FMOD_2D | FMOD_LOOP_NORMAL;
    ch->frequency = float(self->sampleRate);
    ch->paused = paused;
    MoveChannel(ch, self->master);
    if (channel != nullptr)
        *channel = ChannelHandle(ch);
    return FMOD_OK;
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** channelgroup)
{
    SYSTEM_SELF;
    if (channelgroup == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    INJECT("getMasterChannelGroup");
    if (!self->initialized)
        return FMOD_ERR_UNINITIALIZED;
    *channelgroup = Handle(self->master);
    return FMOD_OK;
}

FMOD_RESULT System::getChannelsPlaying(int* count)
{
    SYSTEM_SELF;
    int n = 0;
    for (ChannelI* ch : self->channels)
        if (ch->inUse && !ch->ended)
            ++n;
    if (count != nullptr)
        *count = n;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPClock(unsigned int* hi, unsigned int* lo)
{
    SYSTEM_SELF;
    uint64_t clock = self->dspClock.load();
    if (hi) *hi = unsigned(clock >> 32);
    if (lo) *lo = unsigned(clock);
    return FMOD_OK;
}

FMOD_RESULT System::getDSPHead(DSP** dsp)
{
    SYSTEM_SELF;
    if (dsp == nullptr || !self->initialized)
        return FMOD_ERR_INVALID_PARAM;
    *dsp = Handle(self->soundcard);
    return FMOD_OK;
}

namespace
{
void EnsureRecordDrivers(SystemI* self)
{
    Settings& s = GetSettings();
    if (s.useTestRecordDrivers)
    {
        if (self->recordDrivers.size() != s.testRecordDrivers.size())
        {
            self->recordDrivers.clear();
            for (auto& entry : s.testRecordDrivers)
            {
                RecordDriver d;
                d.name = entry.first;
                d.caps = entry.second;
                self->recordDrivers.push_back(d);
            }
        }
        return;
    }
    std::vector<std::string> names;
    int count = CountSDLCaptureDevices(&names);
    if (int(self->recordDrivers.size()) != count)
    {
        self->recordDrivers.clear();
        for (int i = 0; i < count; ++i)
        {
            RecordDriver d;
            d.name = names[size_t(i)];
            d.caps = FMOD_CAPS_OUTPUT_FORMAT_PCM16;
            self->recordDrivers.push_back(d);
        }
    }
}
} // namespace

FMOD_RESULT System::getRecordNumDrivers(int* numdrivers)
{
    SYSTEM_SELF;
    if (numdrivers == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    EnsureRecordDrivers(self);
    *numdrivers = int(self->recordDrivers.size());
    return FMOD_OK;
}

FMOD_RESULT System::getRecordDriverInfo(int id, char* name, int namelen, FMOD_GUID* guid)
{
    SYSTEM_SELF;
    EnsureRecordDrivers(self);
    if (id < 0 || size_t(id) >= self->recordDrivers.size())
        return FMOD_ERR_INVALID_PARAM;
    if (name != nullptr && namelen > 0)
        std::snprintf(name, size_t(namelen), "%s", self->recordDrivers[size_t(id)].name.c_str());
    if (guid != nullptr)
        std::memset(guid, 0, sizeof(*guid));
    return FMOD_OK;
}

FMOD_RESULT System::getRecordDriverCaps(int id, FMOD_CAPS* caps, int* minfrequency, int* maxfrequency)
{
    SYSTEM_SELF;
    EnsureRecordDrivers(self);
    if (id < 0 || size_t(id) >= self->recordDrivers.size())
        return FMOD_ERR_INVALID_PARAM;
    if (caps) *caps = self->recordDrivers[size_t(id)].caps;
    if (minfrequency) *minfrequency = 8000;
    if (maxfrequency) *maxfrequency = 96000;
    return FMOD_OK;
}

FMOD_RESULT System::recordStart(int id, Sound* sound, bool loop)
{
    SYSTEM_SELF;
    INJECT("recordStart");
    EnsureRecordDrivers(self);
    if (id < 0 || size_t(id) >= self->recordDrivers.size() || sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SoundI* target = reinterpret_cast<SoundI*>(sound);
    if (target->data.empty() || target->channels != 1)
        return FMOD_ERR_FORMAT;
    RecordDriver& d = self->recordDrivers[size_t(id)];
    d.target = target;
    d.loop = loop;
    d.position = 0;
    d.recording = true;
    if (!GetSettings().useTestRecordDrivers && !StartSDLCapture(self, id))
    {
        d.recording = false;
        d.target = nullptr;
        return FMOD_ERR_RECORD;
    }
    return FMOD_OK;
}

FMOD_RESULT System::recordStop(int id)
{
    SYSTEM_SELF;
    if (id < 0 || size_t(id) >= self->recordDrivers.size())
        return FMOD_ERR_INVALID_PARAM;
    RecordDriver& d = self->recordDrivers[size_t(id)];
    if (d.sdlDevice != 0)
        StopSDLCapture(self, id);
    d.recording = false;
    d.target = nullptr;
    return FMOD_OK;
}

FMOD_RESULT System::getRecordPosition(int id, unsigned int* position)
{
    SYSTEM_SELF;
    if (id < 0 || size_t(id) >= self->recordDrivers.size() || position == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *position = unsigned(self->recordDrivers[size_t(id)].position);
    return FMOD_OK;
}

FMOD_RESULT System::isRecording(int id, bool* recording)
{
    SYSTEM_SELF;
    EnsureRecordDrivers(self);
    if (id < 0 || size_t(id) >= self->recordDrivers.size() || recording == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *recording = self->recordDrivers[size_t(id)].recording;
    return FMOD_OK;
}

FMOD_RESULT System::setUserData(void* userdata)
{
    SYSTEM_SELF;
    self->userdata = userdata;
    return FMOD_OK;
}

FMOD_RESULT System::getUserData(void** userdata)
{
    SYSTEM_SELF;
    if (userdata != nullptr)
        *userdata = self->userdata;
    return FMOD_OK;
}

// ---- Channel calls ---------------------------------------------------------------------------------

#define CHANNEL_SELF                                                                                                   \
    EngineGuard guard(EngineLock());                                                                                   \
    ChannelI* self = ResolveChannel(this);                                                                             \
    if (self == nullptr)                                                                                               \
    return FMOD_ERR_INVALID_HANDLE

FMOD_RESULT Channel::getSystemObject(System** system)
{
    CHANNEL_SELF;
    if (system) *system = Handle(self->system);
    return FMOD_OK;
}

FMOD_RESULT Channel::stop()
{
    CHANNEL_SELF;
    // The end callback runs before stop returns.
    self->system->FinishChannel(self, false);
    self->system->FinishChannel(self, true);
    return FMOD_OK;
}

#define CHANNEL_SET(method, type, member)                                                                              \
    FMOD_RESULT Channel::method(type value)                                                                            \
    {                                                                                                                  \
        CHANNEL_SELF;                                                                                                  \
        self->member = value;                                                                                          \
        return FMOD_OK;                                                                                                \
    }
#define CHANNEL_GET(method, type, member)                                                                              \
    FMOD_RESULT Channel::method(type* value)                                                                           \
    {                                                                                                                  \
        CHANNEL_SELF;                                                                                                  \
        if (value != nullptr)                                                                                          \
            *value = self->member;                                                                                     \
        return FMOD_OK;                                                                                                \
    }

CHANNEL_SET(setPaused, bool, paused)
CHANNEL_GET(getPaused, bool, paused)
CHANNEL_GET(getVolume, float, volume)
CHANNEL_GET(getFrequency, float, frequency)
CHANNEL_GET(getPan, float, pan)
CHANNEL_SET(setMute, bool, mute)
CHANNEL_GET(getMute, bool, mute)
CHANNEL_GET(getPriority, int, priority)
CHANNEL_SET(setCallback, FMOD_CHANNEL_CALLBACK, callback)
CHANNEL_SET(setUserData, void*, userdata)
CHANNEL_GET(getUserData, void*, userdata)
CHANNEL_GET(get3DPanLevel, float, panLevel)
CHANNEL_GET(get3DDopplerLevel, float, dopplerLevel)
CHANNEL_GET(get3DSpread, float, spread)
CHANNEL_GET(getMode, FMOD_MODE, mode)

FMOD_RESULT Channel::setVolume(float volume)
{
    CHANNEL_SELF;
    if (!(volume >= 0.0f))
        volume = 0.0f;
    self->volume = volume;
    return FMOD_OK;
}

FMOD_RESULT Channel::setFrequency(float frequency)
{
    CHANNEL_SELF;
    if (std::isnan(frequency) || std::isinf(frequency))
        return FMOD_ERR_INVALID_PARAM;
    if (self->sound != nullptr && !self->sound->InMemory() && frequency < 0)
        frequency = 0; // encoded sources cannot run backwards
    self->frequency = frequency;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPan(float pan)
{
    CHANNEL_SELF;
    self->pan = Clampf(pan, -1.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::setDelay(FMOD_DELAYTYPE delaytype, unsigned int delayhi, unsigned int delaylo)
{
    CHANNEL_SELF;
    if (delaytype < 0 || delaytype > 3)
        return FMOD_ERR_INVALID_PARAM;
    self->delayHi[delaytype] = delayhi;
    self->delayLo[delaytype] = delaylo;
    return FMOD_OK;
}

FMOD_RESULT Channel::getDelay(FMOD_DELAYTYPE delaytype, unsigned int* delayhi, unsigned int* delaylo)
{
    CHANNEL_SELF;
    if (delaytype < 0 || delaytype > 3)
        return FMOD_ERR_INVALID_PARAM;
    if (delayhi) *delayhi = self->delayHi[delaytype];
    if (delaylo) *delaylo = self->delayLo[delaytype];
    return FMOD_OK;
}

FMOD_RESULT Channel::setPriority(int priority)
{
    CHANNEL_SELF;
    if (priority < 0 || priority > 256)
        return FMOD_ERR_INVALID_PARAM;
    self->priority = priority;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPosition(unsigned int position, FMOD_TIMEUNIT postype)
{
    CHANNEL_SELF;
    if (FMOD_RESULT injected = InjectedFailure("Channel::setPosition"))
        return injected;
    if (self->sound == nullptr)
        return self->sourceDSP != nullptr ? FMOD_OK : FMOD_ERR_INVALID_PARAM;
    double frames = 0;
    if (postype == FMOD_TIMEUNIT_PCM)
        frames = position;
    else if (postype == FMOD_TIMEUNIT_MS)
        frames = double(position) * self->sound->defaultFrequency / 1000.0;
    else
        return FMOD_ERR_INVALID_PARAM;
    if (self->sound->lengthFrames != 0 && frames > double(self->sound->lengthFrames))
        return FMOD_ERR_INVALID_POSITION;
    self->position = frames;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT postype)
{
    CHANNEL_SELF;
    if (position == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    double frames = self->position;
    if (postype == FMOD_TIMEUNIT_MS && self->sound != nullptr && self->sound->defaultFrequency > 0)
        frames = frames * 1000.0 / self->sound->defaultFrequency;
    *position = unsigned(std::max(0.0, frames));
    return FMOD_OK;
}

FMOD_RESULT Channel::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* prop)
{
    CHANNEL_SELF;
    if (prop == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    self->reverb = *prop;
    return FMOD_OK;
}

FMOD_RESULT Channel::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* prop)
{
    CHANNEL_SELF;
    if (prop == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *prop = self->reverb;
    return FMOD_OK;
}

FMOD_RESULT Channel::setChannelGroup(ChannelGroup* channelgroup)
{
    CHANNEL_SELF;
    ChannelGroupI* group = channelgroup != nullptr ? reinterpret_cast<ChannelGroupI*>(channelgroup) : self->system->master;
    if (group != self->group)
        MoveChannel(self, group);
    return FMOD_OK;
}

FMOD_RESULT Channel::getChannelGroup(ChannelGroup** channelgroup)
{
    CHANNEL_SELF;
    if (channelgroup) *channelgroup = Handle(self->group);
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel)
{
    CHANNEL_SELF;
    if (!(self->mode & FMOD_3D))
        return FMOD_ERR_NEEDS3D;
    if (pos) self->pos = *pos;
    if (vel) self->vel = *vel;
    RecomputeChannel3D(self);
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DAttributes(FMOD_VECTOR* pos, FMOD_VECTOR* vel)
{
    CHANNEL_SELF;
    if (pos) *pos = self->pos;
    if (vel) *vel = self->vel;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DMinMaxDistance(float mindistance, float maxdistance)
{
    CHANNEL_SELF;
    if (!(mindistance >= 0) || !(maxdistance >= mindistance))
        return FMOD_ERR_INVALID_PARAM;
    self->minDistance = mindistance;
    self->maxDistance = maxdistance;
    RecomputeChannel3D(self);
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DMinMaxDistance(float* mindistance, float* maxdistance)
{
    CHANNEL_SELF;
    if (mindistance) *mindistance = self->minDistance;
    if (maxdistance) *maxdistance = self->maxDistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DPanLevel(float level)
{
    CHANNEL_SELF;
    if (!(level >= 0.0f && level <= 1.0f))
        return FMOD_ERR_INVALID_PARAM;
    self->panLevel = level;
    RecomputeChannel3D(self);
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DDopplerLevel(float level)
{
    CHANNEL_SELF;
    if (!(level >= 0.0f && level <= 5.0f))
        return FMOD_ERR_INVALID_PARAM;
    self->dopplerLevel = level;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DSpread(float angle)
{
    CHANNEL_SELF;
    if (!(angle >= 0.0f && angle <= 360.0f))
        return FMOD_ERR_INVALID_PARAM;
    self->spread = angle;
    return FMOD_OK;
}

FMOD_RESULT Channel::isPlaying(bool* isplaying)
{
    EngineGuard guard(EngineLock());
    ChannelI* self = ResolveChannel(this);
    if (isplaying != nullptr)
        *isplaying = self != nullptr && !self->ended;
    return self != nullptr ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}

FMOD_RESULT Channel::getCurrentSound(Sound** sound)
{
    CHANNEL_SELF;
    if (sound) *sound = self->sound != nullptr ? Handle(self->sound) : nullptr;
    return FMOD_OK;
}

FMOD_RESULT Channel::setMode(FMOD_MODE mode)
{
    CHANNEL_SELF;
    if (mode & (FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI))
        self->mode = (self->mode & ~(FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI)) |
                     (mode & (FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI));
    if (mode & (FMOD_2D | FMOD_3D))
        self->mode = (self->mode & ~(FMOD_2D | FMOD_3D)) | (mode & (FMOD_2D | FMOD_3D));
    return FMOD_OK;
}

FMOD_RESULT Channel::getDSPHead(DSP** dsp)
{
    CHANNEL_SELF;
    if (dsp) *dsp = Handle(self->head);
    return FMOD_OK;
}

// ---- Channel group calls -------------------------------------------------------------------------

#define GROUP_SELF ChannelGroupI* self = reinterpret_cast<ChannelGroupI*>(this); EngineGuard guard(EngineLock())
// Volume, pitch, mute, pause and send level are atomics the mixer reads: their calls take no lock.
#define GROUP_ATOMIC_SELF ChannelGroupI* self = reinterpret_cast<ChannelGroupI*>(this)

FMOD_RESULT ChannelGroup::release()
{
    GROUP_SELF;
    if (self->isMaster)
        return FMOD_ERR_INVALID_HANDLE;
    SystemI* system = self->system;
    ChannelGroupI* parent = self->parent != nullptr ? self->parent : system->master;
    // Children and voices move up to the parent, as the engine's groups do.
    while (!self->children.empty())
        Reparent(self->children.back(), parent);
    while (!self->channels.empty())
        MoveChannel(self->channels.back(), parent);
    Reparent(self, nullptr);
    // Units added to the group stay alive for their owners; the group's own two go.
    DeleteDSP(self->head);
    DeleteDSP(self->mixPoint);
    system->groups.erase(std::remove(system->groups.begin(), system->groups.end(), self), system->groups.end());
    delete self;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getSystemObject(System** system)
{
    GROUP_SELF;
    if (system) *system = Handle(self->system);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setVolume(float volume)
{
    GROUP_ATOMIC_SELF;
    self->volume.store(std::isnan(volume) ? 0.0f : std::max(0.0f, volume), std::memory_order_release);
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::getVolume(float* volume)
{
    GROUP_ATOMIC_SELF;
    if (volume) *volume = self->volume.load(std::memory_order_acquire);
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::setPitch(float pitch)
{
    GROUP_ATOMIC_SELF;
    if (!(pitch >= 0.0f && pitch <= 10.0f))
        return FMOD_ERR_INVALID_PARAM;
    self->pitch.store(pitch, std::memory_order_release);
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::getPitch(float* pitch)
{
    GROUP_ATOMIC_SELF;
    if (pitch) *pitch = self->pitch.load(std::memory_order_acquire);
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::setMute(bool mute)
{
    GROUP_ATOMIC_SELF;
    self->mute.store(mute, std::memory_order_release);
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::getMute(bool* mute)
{
    GROUP_ATOMIC_SELF;
    if (mute) *mute = self->mute.load(std::memory_order_acquire);
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::setPaused(bool paused)
{
    GROUP_ATOMIC_SELF;
    self->paused.store(paused, std::memory_order_release);
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::getPaused(bool* paused)
{
    GROUP_ATOMIC_SELF;
    if (paused) *paused = self->paused.load(std::memory_order_acquire);
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::stop()
{
    GROUP_SELF;
    std::vector<ChannelI*> voices = self->channels;
    for (ChannelI* ch : voices)
        ChannelHandle(ch)->stop();
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* group)
{
    GROUP_SELF;
    ChannelGroupI* child = reinterpret_cast<ChannelGroupI*>(group);
    if (child == nullptr || child == self || child->isMaster)
        return FMOD_ERR_INVALID_PARAM;
    for (ChannelGroupI* g = self; g != nullptr; g = g->parent)
        if (g == child)
            return FMOD_ERR_INVALID_PARAM; // would make a loop
    Reparent(child, self);
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::getNumGroups(int* numgroups)
{
    GROUP_SELF;
    if (numgroups) *numgroups = int(self->children.size());
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::getGroup(int index, ChannelGroup** group)
{
    GROUP_SELF;
    if (group == nullptr || index < 0 || size_t(index) >= self->children.size())
        return FMOD_ERR_INVALID_PARAM;
    *group = Handle(self->children[size_t(index)]);
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::getParentGroup(ChannelGroup** group)
{
    GROUP_SELF;
    if (group) *group = self->parent != nullptr ? Handle(self->parent) : nullptr;
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::getDSPHead(DSP** dsp)
{
    GROUP_SELF;
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *dsp = Handle(self->head);
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
{
    GROUP_SELF;
    DSPI* unit = reinterpret_cast<DSPI*>(dsp);
    if (unit == nullptr || unit->role != kDSPUnit)
        return FMOD_ERR_INVALID_PARAM;
    // The unit goes right below the head: it takes over the head's inputs.
    std::vector<ConnectionI*> below = self->head->inputs;
    for (ConnectionI* c : below)
    {
        DSPI* input = c->input;
        float mix = c->mix;
        Disconnect(c);
        ConnectionI* moved = nullptr;
        if (input != unit)
        {
            Connect(unit, input, &moved);
            moved->mix = mix;
        }
    }
    ConnectionI* top = nullptr;
    Connect(self->head, unit, &top);
    if (connection != nullptr)
        *connection = Handle(top);
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::getName(char* name, int namelen)
{
    GROUP_SELF;
    if (name != nullptr && namelen > 0)
        std::snprintf(name, size_t(namelen), "%s", self->name.c_str());
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::getNumChannels(int* numchannels)
{
    GROUP_SELF;
    int n = 0;
    for (ChannelI* ch : self->channels)
        if (!ch->ended)
            ++n;
    if (numchannels) *numchannels = n;
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::getChannel(int index, Channel** channel)
{
    GROUP_SELF;
    if (channel == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    int n = 0;
    for (ChannelI* ch : self->channels)
        if (!ch->ended && n++ == index)
        {
            *channel = ChannelHandle(ch);
            return FMOD_OK;
        }
    return FMOD_ERR_INVALID_PARAM;
}
FMOD_RESULT ChannelGroup::setSendLevel(float level)
{
    GROUP_ATOMIC_SELF;
    self->sendLevel.store(std::max(0.0f, level), std::memory_order_release);
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::getSendLevel(float* level)
{
    GROUP_ATOMIC_SELF;
    if (level) *level = self->sendLevel.load(std::memory_order_acquire);
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::setUserData(void* userdata)
{
    GROUP_SELF;
    self->userdata = userdata;
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::getUserData(void** userdata)
{
    GROUP_SELF;
    if (userdata) *userdata = self->userdata;
    return FMOD_OK;
}

// ---- DSP calls -------------------------------------------------------------------------------------

#define DSP_SELF DSPI* self = reinterpret_cast<DSPI*>(this); EngineGuard guard(EngineLock())

FMOD_RESULT DSP::release()
{
    DSP_SELF;
    if (self->role != kDSPUnit)
        return FMOD_ERR_INVALID_HANDLE;
    // Voices playing it stop.
    for (ChannelI* ch : self->system->channels)
        if (ch->inUse && ch->sourceDSP == self)
        {
            self->system->FinishChannel(ch, false);
            self->system->FinishChannel(ch, true);
        }
    if (self->description.release != nullptr)
        self->description.release(&self->state);
    DeleteDSP(self);
    return FMOD_OK;
}
FMOD_RESULT DSP::getSystemObject(System** system)
{
    DSP_SELF;
    if (system) *system = Handle(self->system);
    return FMOD_OK;
}
FMOD_RESULT DSP::addInput(DSP* target, DSPConnection** connection)
{
    DSP_SELF;
    ConnectionI* c = nullptr;
    FMOD_RESULT r = Connect(self, reinterpret_cast<DSPI*>(target), &c);
    if (r == FMOD_OK && connection != nullptr)
        *connection = Handle(c);
    return r;
}
FMOD_RESULT DSP::disconnectFrom(DSP* target)
{
    DSP_SELF;
    DSPI* other = reinterpret_cast<DSPI*>(target);
    std::vector<ConnectionI*> all = self->inputs;
    all.insert(all.end(), self->outputs.begin(), self->outputs.end());
    for (ConnectionI* c : all)
        if (c->input == other || c->output == other)
            Disconnect(c);
    return FMOD_OK;
}
FMOD_RESULT DSP::disconnectAll(bool inputs, bool outputs)
{
    DSP_SELF;
    if (inputs)
        while (!self->inputs.empty())
            Disconnect(self->inputs.back());
    if (outputs)
        while (!self->outputs.empty())
            Disconnect(self->outputs.back());
    return FMOD_OK;
}
FMOD_RESULT DSP::remove()
{
    DSP_SELF;
    // Whatever fed the unit now feeds what it fed.
    std::vector<ConnectionI*> ins = self->inputs, outs = self->outputs;
    for (ConnectionI* o : outs)
        for (ConnectionI* i : ins)
        {
            ConnectionI* c = nullptr;
            if (Connect(o->output, i->input, &c) == FMOD_OK)
                c->mix = o->mix.load() * i->mix.load();
        }
    while (!self->inputs.empty())
        Disconnect(self->inputs.back());
    while (!self->outputs.empty())
        Disconnect(self->outputs.back());
    return FMOD_OK;
}
FMOD_RESULT DSP::getNumInputs(int* numinputs)
{
    DSP_SELF;
    if (numinputs) *numinputs = int(self->inputs.size());
    return FMOD_OK;
}
FMOD_RESULT DSP::getNumOutputs(int* numoutputs)
{
    DSP_SELF;
    if (numoutputs) *numoutputs = int(self->outputs.size());
    return FMOD_OK;
}
FMOD_RESULT DSP::getInput(int index, DSP** input, DSPConnection** inputconnection)
{
    DSP_SELF;
    if (index < 0 || size_t(index) >= self->inputs.size())
        return FMOD_ERR_INVALID_PARAM;
    if (input) *input = Handle(self->inputs[size_t(index)]->input);
    if (inputconnection) *inputconnection = Handle(self->inputs[size_t(index)]);
    return FMOD_OK;
}
FMOD_RESULT DSP::getOutput(int index, DSP** output, DSPConnection** outputconnection)
{
    DSP_SELF;
    if (index < 0 || size_t(index) >= self->outputs.size())
        return FMOD_ERR_INVALID_PARAM;
    if (output) *output = Handle(self->outputs[size_t(index)]->output);
    if (outputconnection) *outputconnection = Handle(self->outputs[size_t(index)]);
    return FMOD_OK;
}
FMOD_RESULT DSP::setActive(bool active)
{
    DSP_SELF;
    self->active = active;
    return FMOD_OK;
}
FMOD_RESULT DSP::getActive(bool* active)
{
    DSP_SELF;
    if (active) *active = self->active;
    return FMOD_OK;
}
FMOD_RESULT DSP::setBypass(bool bypass)
{
    DSP_SELF;
    self->bypass = bypass;
    return FMOD_OK;
}
FMOD_RESULT DSP::getBypass(bool* bypass)
{
    DSP_SELF;
    if (bypass) *bypass = self->bypass;
    return FMOD_OK;
}
FMOD_RESULT DSP::reset()
{
    DSP_SELF;
    if (self->effect)
        self->effect->Reset();
    if (self->description.reset != nullptr)
        return self->description.reset(&self->state);
    return FMOD_OK;
}
FMOD_RESULT DSP::setParameter(int index, float value)
{
    DSP_SELF;
    if (self->effect != nullptr)
    {
        if (index < 0 || size_t(index) >= self->effect->params.size())
            return FMOD_ERR_INVALID_PARAM;
        self->effect->params[size_t(index)] = value;
        return FMOD_OK;
    }
    if (index < 0 || size_t(index) >= self->userParams.size())
        return FMOD_ERR_INVALID_PARAM;
    self->userParams[size_t(index)] = value;
    if (self->description.setparameter != nullptr)
        return self->description.setparameter(&self->state, index, value);
    return FMOD_OK;
}
FMOD_RESULT DSP::getParameter(int index, float* value, char* valuestr, int valuestrlen)
{
    DSP_SELF;
    float v = 0.0f;
    if (self->effect != nullptr)
    {
        if (index < 0 || size_t(index) >= self->effect->params.size())
            return FMOD_ERR_INVALID_PARAM;
        v = self->effect->params[size_t(index)];
    }
    else
    {
        if (index < 0 || size_t(index) >= self->userParams.size())
            return FMOD_ERR_INVALID_PARAM;
        v = self->userParams[size_t(index)];
        if (self->description.getparameter != nullptr)
        {
            char text[32] = {};
            FMOD_RESULT r = self->description.getparameter(&self->state, index, &v, text);
            if (r != FMOD_OK)
                return r;
        }
    }
    if (value) *value = v;
    if (valuestr != nullptr && valuestrlen > 0)
        std::snprintf(valuestr, size_t(valuestrlen), "%g", double(v));
    return FMOD_OK;
}
FMOD_RESULT DSP::getNumParameters(int* numparams)
{
    DSP_SELF;
    if (numparams) *numparams = self->effect != nullptr ? int(self->effect->params.size()) : int(self->userParams.size());
    return FMOD_OK;
}
FMOD_RESULT DSP::getInfo(char* name, unsigned int* version, int* channels, int* configwidth, int* configheight)
{
    DSP_SELF;
    if (name != nullptr)
        std::snprintf(name, 32, "%s", self->name.c_str());
    if (version) *version = self->description.version;
    if (channels) *channels = self->description.channels;
    if (configwidth) *configwidth = 0;
    if (configheight) *configheight = 0;
    return FMOD_OK;
}
FMOD_RESULT DSP::getType(FMOD_DSP_TYPE* type)
{
    DSP_SELF;
    if (type) *type = self->type;
    return FMOD_OK;
}
FMOD_RESULT DSP::setUserData(void* userdata)
{
    DSP_SELF;
    self->userdata = userdata;
    return FMOD_OK;
}
FMOD_RESULT DSP::getUserData(void** userdata)
{
    DSP_SELF;
    if (userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = self->userdata;
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::getInput(DSP** input)
{
    EngineGuard guard(EngineLock());
    if (input) *input = Handle(reinterpret_cast<ConnectionI*>(this)->input);
    return FMOD_OK;
}
FMOD_RESULT DSPConnection::getOutput(DSP** output)
{
    EngineGuard guard(EngineLock());
    if (output) *output = Handle(reinterpret_cast<ConnectionI*>(this)->output);
    return FMOD_OK;
}
FMOD_RESULT DSPConnection::setMix(float volume)
{
    reinterpret_cast<ConnectionI*>(this)->mix.store(std::isnan(volume) ? 0.0f : volume, std::memory_order_release);
    return FMOD_OK;
}
FMOD_RESULT DSPConnection::getMix(float* volume)
{
    if (volume) *volume = reinterpret_cast<ConnectionI*>(this)->mix;
    return FMOD_OK;
}

// ---- Reverbs ----------------------------------------------------------------------------------------

#define REVERB_SELF ReverbI* self = reinterpret_cast<ReverbI*>(this); EngineGuard guard(EngineLock())

FMOD_RESULT Reverb::release()
{
    REVERB_SELF;
    std::vector<ReverbI*>& list = self->system->reverbs;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    delete self;
    return FMOD_OK;
}
FMOD_RESULT Reverb::set3DAttributes(const FMOD_VECTOR* position, float mindistance, float maxdistance)
{
    REVERB_SELF;
    if (position) self->position = *position;
    self->minDistance = mindistance;
    self->maxDistance = maxdistance;
    return FMOD_OK;
}
FMOD_RESULT Reverb::get3DAttributes(FMOD_VECTOR* position, float* mindistance, float* maxdistance)
{
    REVERB_SELF;
    if (position) *position = self->position;
    if (mindistance) *mindistance = self->minDistance;
    if (maxdistance) *maxdistance = self->maxDistance;
    return FMOD_OK;
}
FMOD_RESULT Reverb::setProperties(const FMOD_REVERB_PROPERTIES* properties)
{
    REVERB_SELF;
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    self->properties = *properties;
    return FMOD_OK;
}
FMOD_RESULT Reverb::getProperties(FMOD_REVERB_PROPERTIES* properties)
{
    REVERB_SELF;
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *properties = self->properties;
    return FMOD_OK;
}
FMOD_RESULT Reverb::setActive(bool active)
{
    REVERB_SELF;
    self->active = active;
    return FMOD_OK;
}
FMOD_RESULT Reverb::getActive(bool* active)
{
    REVERB_SELF;
    if (active) *active = self->active;
    return FMOD_OK;
}
} // namespace FMOD

// ---- Stand-in settings ---------------------------------------------------------------------------------

void FMOD_StandIn_SetOutputClock(FMOD_StandInClock clock, void* userdata)
{
    FMOD::EngineGuard guard(FMOD::EngineLock());
    FMOD::GetSettings().clock = clock;
    FMOD::GetSettings().clockUser = userdata;
}

void FMOD_StandIn_SetWavWriterPath(const char* path)
{
    FMOD::EngineGuard guard(FMOD::EngineLock());
    FMOD::GetSettings().wavPath = path != nullptr ? path : "";
}

void FMOD_StandIn_SetDefaultOutput(FMOD_OUTPUTTYPE output)
{
    FMOD::EngineGuard guard(FMOD::EngineLock());
    FMOD::GetSettings().defaultOutput = output;
}

void FMOD_StandIn_SetDriverSpeakerMode(FMOD_SPEAKERMODE mode)
{
    FMOD::EngineGuard guard(FMOD::EngineLock());
    FMOD::GetSettings().driverSpeakerMode = mode;
}

void FMOD_StandIn_InjectFailure(const char* call, FMOD_RESULT result, int count)
{
    FMOD::EngineGuard guard(FMOD::EngineLock());
    auto& failures = FMOD::GetSettings().failures;
    if (count <= 0)
        failures.erase(call);
    else
        failures[call] = {result, count};
}

void FMOD_StandIn_ClearInjectedFailures()
{
    FMOD::EngineGuard guard(FMOD::EngineLock());
    FMOD::GetSettings().failures.clear();
}

void FMOD_StandIn_SetTestRecordDrivers(int count, const char* const* names, const FMOD_CAPS* caps)
{
    FMOD::EngineGuard guard(FMOD::EngineLock());
    FMOD::Settings& s = FMOD::GetSettings();
    s.testRecordDrivers.clear();
    s.useTestRecordDrivers = count >= 0;
    for (int i = 0; i < count; ++i)
        s.testRecordDrivers.emplace_back(names[i], caps != nullptr ? caps[i] : FMOD_CAPS_OUTPUT_FORMAT_PCM16);
}

void FMOD_StandIn_PushRecordSamples(int driver, const float* samples, unsigned int count)
{
    FMOD::EngineGuard guard(FMOD::EngineLock());
    // Every live system's driver of that index hears the samples.
    for (FMOD::SystemI* system : FMOD::LiveSystems())
    {
        FMOD::EnsureRecordDrivers(system);
        if (driver >= 0 && size_t(driver) < system->recordDrivers.size() && samples != nullptr)
        {
            std::vector<float>& pending = system->recordDrivers[size_t(driver)].pending;
            pending.insert(pending.end(), samples, samples + count);
        }
    }
}
