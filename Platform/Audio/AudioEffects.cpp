// The engine's built-in effect units: filters, echo, chorus, flange, distortion, compressor, a
// parametric band and the SFX reverb.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Audio/AudioInternal.h"

namespace FMOD
{
namespace
{
constexpr float kPi = 3.14159265358979f;

float MilliBelToGain(float mB) { return mB <= -10000.0f ? 0.0f : std::pow(10.0f, mB / 2000.0f); }

// A biquad per channel (direct form I), coefficients from the audio cookbook.
struct Biquad
{
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    std::vector<float> z; // x1, x2, y1, y2 per channel

    void Prepare(int channels)
    {
        if (int(z.size()) != channels * 4)
            z.assign(size_t(channels) * 4, 0.0f);
    }
    void LowPass(float rate, float cutoff, float q)
    {
        float w = 2 * kPi * Clampf(cutoff, 1.0f, rate * 0.49f) / rate, alpha = std::sin(w) / (2 * std::max(q, 0.01f));
        float c = std::cos(w), a0 = 1 + alpha;
        b0 = (1 - c) / 2 / a0; b1 = (1 - c) / a0; b2 = b0; a1 = -2 * c / a0; a2 = (1 - alpha) / a0;
    }
    void HighPass(float rate, float cutoff, float q)
    {
        float w = 2 * kPi * Clampf(cutoff, 1.0f, rate * 0.49f) / rate, alpha = std::sin(w) / (2 * std::max(q, 0.01f));
        float c = std::cos(w), a0 = 1 + alpha;
        b0 = (1 + c) / 2 / a0; b1 = -(1 + c) / a0; b2 = b0; a1 = -2 * c / a0; a2 = (1 - alpha) / a0;
    }
    void Peaking(float rate, float centre, float octaves, float gain)
    {
        float A = std::sqrt(std::max(gain, 0.0001f));
        float w = 2 * kPi * Clampf(centre, 1.0f, rate * 0.49f) / rate;
        float alpha = std::sin(w) * std::sinh(std::log(2.0f) / 2 * octaves * w / std::max(std::sin(w), 1e-6f));
        float c = std::cos(w), a0 = 1 + alpha / A;
        b0 = (1 + alpha * A) / a0; b1 = -2 * c / a0; b2 = (1 - alpha * A) / a0; a1 = -2 * c / a0; a2 = (1 - alpha / A) / a0;
    }
    void Run(const float* in, float* out, unsigned frames, int channels)
    {
        Prepare(channels);
        for (int c = 0; c < channels; ++c)
        {
            float* s = &z[size_t(c) * 4];
            float x1 = s[0], x2 = s[1], y1 = s[2], y2 = s[3];
            for (unsigned f = 0; f < frames; ++f)
            {
                float x = in[f * channels + c];
                float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1; x1 = x; y2 = y1; y1 = y;
                out[f * channels + c] = y;
            }
            s[0] = x1; s[1] = x2; s[2] = y1; s[3] = y2;
        }
    }
};

// Parameters: 0 cutoff (Hz), 1 resonance (Q).
class LowPassEffect : public BuiltinEffect
{
public:
    explicit LowPassEffect(bool high) : m_High(high) { params = {high ? 5000.0f : 5000.0f, 1.0f}; }
    void Process(const float* in, float* out, unsigned frames, int channels) override
    {
        if (m_High)
            m_Filter.HighPass(float(sampleRate), params[0], params[1]);
        else
            m_Filter.LowPass(float(sampleRate), params[0], params[1]);
        m_Filter.Run(in, out, frames, channels);
    }
    void Reset() override { std::fill(m_Filter.z.begin(), m_Filter.z.end(), 0.0f); }

private:
    bool m_High;
    Biquad m_Filter;
};

// Parameters: 0 centre (Hz), 1 bandwidth (octaves), 2 gain (linear).
class ParamEQEffect : public BuiltinEffect
{
public:
    ParamEQEffect() { params = {8000.0f, 1.0f, 1.0f}; }
    void Process(const float* in, float* out, unsigned frames, int channels) override
    {
        m_Filter.Peaking(float(sampleRate), params[0], params[1], params[2]);
        m_Filter.Run(in, out, frames, channels);
    }

private:
    Biquad m_Filter;
};

// A delay line per channel, long enough for `seconds`.
struct DelayLine
{
    std::vector<float> data;
    size_t length = 1, write = 0;
    int channels = 0;
    void Prepare(int rate, float seconds, int ch)
    {
        size_t want = size_t(std::max(1.0f, seconds * float(rate))) + 2;
        if (want != length || ch != channels)
        {
            length = want;
            channels = ch;
            data.assign(length * size_t(ch), 0.0f);
            write = 0;
        }
    }
    float Read(int c, float delayFrames) const
    {
        float p = float(write) - delayFrames;
        // A stored delay that is not a number (or is too large to step back from) reads the newest frame;
        // otherwise the position wraps into the line.
        if (!std::isfinite(p))
            p = float(write);
        p = std::fmod(p, float(length));
        if (p < 0)
            p += float(length);
        size_t i0 = size_t(p) % length, i1 = (i0 + 1) % length;
        float t = p - std::floor(p);
        return data[i0 * channels + c] * (1 - t) + data[i1 * channels + c] * t;
    }
};

// Parameters: 0 delay (ms), 1 decay ratio, 2 maximum channels, 3 dry mix, 4 wet mix.
class EchoEffect : public BuiltinEffect
{
public:
    EchoEffect() { params = {500.0f, 0.5f, 0.0f, 1.0f, 1.0f}; }
    void Process(const float* in, float* out, unsigned frames, int channels) override
    {
        size_t delay = size_t(Clampf(params[0], 1.0f, 5000.0f) * float(sampleRate) / 1000.0f);
        if (delay != m_Delay || channels != m_Channels)
        {
            m_Delay = std::max<size_t>(delay, 1);
            m_Channels = channels;
            m_Line.assign(m_Delay * size_t(channels), 0.0f);
            m_Pos = 0;
        }
        float decay = params[1], dry = params[3], wet = params[4];
        for (unsigned f = 0; f < frames; ++f)
        {
            float* slot = &m_Line[m_Pos * size_t(channels)];
            for (int c = 0; c < channels; ++c)
            {
                float x = in[f * channels + c], d = slot[c];
                out[f * channels + c] = x * dry + d * wet;
                slot[c] = x + d * decay;
            }
            if (++m_Pos == m_Delay)
                m_Pos = 0;
        }
    }
    void Reset() override { std::fill(m_Line.begin(), m_Line.end(), 0.0f); }

private:
    std::vector<float> m_Line;
    size_t m_Delay = 0, m_Pos = 0;
    int m_Channels = 0;
};

// Parameters: 0 dry mix, 1-3 wet mix of the three taps, 4 delay (ms), 5 rate (Hz), 6 depth.
class ChorusEffect : public BuiltinEffect
{
public:
    ChorusEffect() { params = {0.5f, 0.5f, 0.5f, 0.5f, 40.0f, 0.8f, 0.03f}; }
    void Process(const float* in, float* out, unsigned frames, int channels) override
    {
        float delay = Clampf(params[4], 0.1f, 100.0f) / 1000.0f * float(sampleRate);
        m_Line.Prepare(sampleRate, 0.21f, channels);
        float step = 2 * kPi * Clampf(params[5], 0.0f, 20.0f) / float(sampleRate), depth = Clampf(params[6], 0, 1);
        for (unsigned f = 0; f < frames; ++f)
        {
            for (int c = 0; c < channels; ++c)
                m_Line.data[m_Line.write * channels + c] = in[f * channels + c];
            for (int c = 0; c < channels; ++c)
            {
                float y = in[f * channels + c] * params[0];
                for (int tap = 0; tap < 3; ++tap)
                {
                    float d = delay * (1.0f + depth * std::sin(m_Phase + float(tap) * kPi * 0.5f));
                    y += params[1 + tap] * m_Line.Read(c, d);
                }
                out[f * channels + c] = y;
            }
            m_Line.write = (m_Line.write + 1) % m_Line.length;
            m_Phase += step;
            if (m_Phase > 2 * kPi)
                m_Phase -= 2 * kPi;
        }
    }

private:
    DelayLine m_Line;
    float m_Phase = 0;
};

// Parameters: 0 dry mix, 1 wet mix, 2 depth, 3 rate (Hz).
class FlangeEffect : public BuiltinEffect
{
public:
    FlangeEffect() { params = {0.45f, 0.55f, 1.0f, 0.1f}; }
    void Process(const float* in, float* out, unsigned frames, int channels) override
    {
        m_Line.Prepare(sampleRate, 0.011f, channels);
        float maxDelay = 0.01f * float(sampleRate) * Clampf(params[2], 0.01f, 1.0f);
        float step = 2 * kPi * Clampf(params[3], 0.0f, 20.0f) / float(sampleRate);
        for (unsigned f = 0; f < frames; ++f)
        {
            for (int c = 0; c < channels; ++c)
                m_Line.data[m_Line.write * channels + c] = in[f * channels + c];
            float d = 1.0f + maxDelay * 0.5f * (1.0f + std::sin(m_Phase));
            for (int c = 0; c < channels; ++c)
                out[f * channels + c] = in[f * channels + c] * params[0] + m_Line.Read(c, d) * params[1];
            m_Line.write = (m_Line.write + 1) % m_Line.length;
            m_Phase += step;
        }
    }

private:
    DelayLine m_Line;
    float m_Phase = 0;
};

// Parameter 0: level 0..1, a soft clipper whose knee gets harder with the level.
class DistortionEffect : public BuiltinEffect
{
public:
    DistortionEffect() { params = {0.5f}; }
    void Process(const float* in, float* out, unsigned frames, int channels) override
    {
        float level = Clampf(params[0], 0.0f, 0.999f), k = 2 * level / (1 - level);
        for (unsigned i = 0; i < frames * unsigned(channels); ++i)
            out[i] = (1 + k) * in[i] / (1 + k * std::fabs(in[i]));
    }
};

// Parameters: 0 threshold (dB), 1 attack (ms), 2 release (ms), 3 make-up gain (dB).
class CompressorEffect : public BuiltinEffect
{
public:
    CompressorEffect() { params = {0.0f, 50.0f, 50.0f, 0.0f}; }
    void Process(const float* in, float* out, unsigned frames, int channels) override
    {
        float threshold = std::pow(10.0f, params[0] / 20.0f), makeup = std::pow(10.0f, params[3] / 20.0f);
        float attack = 1 - std::exp(-1.0f / (std::max(params[1], 0.1f) * 0.001f * float(sampleRate)));
        float release = 1 - std::exp(-1.0f / (std::max(params[2], 0.1f) * 0.001f * float(sampleRate)));
        for (unsigned f = 0; f < frames; ++f)
        {
            float peak = 0;
            for (int c = 0; c < channels; ++c)
                peak = std::max(peak, std::fabs(in[f * channels + c]));
            m_Env += (peak - m_Env) * (peak > m_Env ? attack : release);
            float gain = m_Env > threshold ? threshold / m_Env : 1.0f;
            for (int c = 0; c < channels; ++c)
                out[f * channels + c] = in[f * channels + c] * gain * makeup;
        }
    }

private:
    float m_Env = 0;
};

// The SFX reverb: early reflections from a tapped delay, a late field of eight damped combs and four
// all-passes per channel. Parameters: 0 dry level, 1 room, 2 room HF, 3 decay time, 4 decay HF ratio,
// 5 reflections level, 6 reflections delay, 7 reverb level, 8 reverb delay, 9 diffusion, 10 density,
// 11 HF reference, 12 room LF, 13 LF reference (levels in millibels, times in seconds).
class SFXReverbEffect : public BuiltinEffect
{
public:
    SFXReverbEffect()
    {
        params = {0.0f, -10000.0f, 0.0f, 1.0f, 0.5f, -10000.0f, 0.02f, 0.0f, 0.04f, 100.0f, 100.0f, 5000.0f, 0.0f, 250.0f};
    }
    void SetSampleRate(int rate) override
    {
        sampleRate = rate;
        m_Channels = 0;
    }
    void Reset() override { m_Channels = 0; }
    void Process(const float* in, float* out, unsigned frames, int channels) override
    {
        static const int kComb[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static const int kAllPass[4] = {556, 441, 341, 225};
        float scale = float(sampleRate) / 44100.0f;
        if (m_Channels != channels)
        {
            m_Channels = channels;
            m_Combs.assign(size_t(channels) * 8, {});
            m_AllPasses.assign(size_t(channels) * 4, {});
            for (int c = 0; c < channels; ++c)
            {
                for (int i = 0; i < 8; ++i)
                    m_Combs[c * 8 + i].line.assign(size_t(float(kComb[i] + 23 * c) * scale) + 1, 0.0f);
                for (int i = 0; i < 4; ++i)
                    m_AllPasses[c * 4 + i].line.assign(size_t(float(kAllPass[i] + 23 * c) * scale) + 1, 0.0f);
            }
            m_Pre.Prepare(sampleRate, 0.4f, channels);
            m_GainDecay = -1.0f;
        }
        float dry = MilliBelToGain(params[0]);
        float room = MilliBelToGain(params[1]) * MilliBelToGain(params[2] * 0.5f);
        float decay = Clampf(params[3], 0.1f, 20.0f);
        float hfRatio = Clampf(params[4], 0.1f, 2.0f);
        float reflections = MilliBelToGain(params[5]) * room;
        float late = MilliBelToGain(params[7]) * room;
        float reflectionsDelay = Clampf(params[6], 0.0f, 0.3f) * float(sampleRate);
        float lateDelay = reflectionsDelay + Clampf(params[8], 0.0f, 0.1f) * float(sampleRate);
        float diffusion = Clampf(params[9], 0.0f, 100.0f) / 100.0f * 0.6f;
        float damp = Clampf(1.0f - hfRatio * 0.5f, 0.0f, 0.95f);
        if (decay != m_GainDecay)
        {
            m_GainDecay = decay;
            m_Gains.resize(m_Combs.size());
            for (size_t i = 0; i < m_Combs.size(); ++i)
                m_Gains[i] = std::pow(10.0f, -3.0f * float(m_Combs[i].line.size()) / (decay * float(sampleRate)));
        }
        for (unsigned f = 0; f < frames; ++f)
        {
            for (int c = 0; c < channels; ++c)
                m_Pre.data[m_Pre.write * channels + c] = in[f * channels + c];
            for (int c = 0; c < channels; ++c)
            {
                float x = in[f * channels + c];
                float early = m_Pre.Read(c, reflectionsDelay + 1.0f);
                float feed = m_Pre.Read(c, lateDelay + 1.0f) * 0.125f;
                float acc = 0;
                for (int i = 0; i < 8; ++i)
                {
                    Comb& comb = m_Combs[c * 8 + i];
                    float g = m_Gains[size_t(c) * 8 + size_t(i)];
                    float y = comb.line[comb.pos];
                    comb.filter = y * (1 - damp) + comb.filter * damp;
                    comb.line[comb.pos] = feed + comb.filter * g;
                    if (++comb.pos == comb.line.size())
                        comb.pos = 0;
                    acc += y;
                }
                for (int i = 0; i < 4; ++i)
                {
                    AllPass& ap = m_AllPasses[c * 4 + i];
                    float b = ap.line[ap.pos];
                    float y = -acc + b;
                    ap.line[ap.pos] = acc + b * diffusion;
                    if (++ap.pos == ap.line.size())
                        ap.pos = 0;
                    acc = y;
                }
                out[f * channels + c] = x * dry + early * reflections + acc * late;
            }
            m_Pre.write = (m_Pre.write + 1) % m_Pre.length;
        }
    }

private:
    struct Comb
    {
        std::vector<float> line;
        size_t pos = 0;
        float filter = 0;
    };
    struct AllPass
    {
        std::vector<float> line;
        size_t pos = 0;
    };
    std::vector<Comb> m_Combs;
    std::vector<AllPass> m_AllPasses;
    DelayLine m_Pre;
    std::vector<float> m_Gains;
    float m_GainDecay = -1.0f;
    int m_Channels = 0;
};

// The pass-through unit.
class MixerEffect : public BuiltinEffect
{
public:
    void Process(const float* in, float* out, unsigned frames, int channels) override
    {
        if (in != out)
            std::memcpy(out, in, sizeof(float) * frames * unsigned(channels));
    }
};
} // namespace

std::unique_ptr<BuiltinEffect> CreateBuiltinEffect(FMOD_DSP_TYPE type, int sampleRate, int channels)
{
    std::unique_ptr<BuiltinEffect> effect;
    switch (type)
    {
    case FMOD_DSP_TYPE_MIXER: effect.reset(new MixerEffect()); break;
    case FMOD_DSP_TYPE_LOWPASS:
    case FMOD_DSP_TYPE_ITLOWPASS:
    case FMOD_DSP_TYPE_LOWPASS_SIMPLE: effect.reset(new LowPassEffect(false)); break;
    case FMOD_DSP_TYPE_HIGHPASS: effect.reset(new LowPassEffect(true)); break;
    case FMOD_DSP_TYPE_ECHO:
    case FMOD_DSP_TYPE_ITECHO:
    case FMOD_DSP_TYPE_DELAY: effect.reset(new EchoEffect()); break;
    case FMOD_DSP_TYPE_FLANGE: effect.reset(new FlangeEffect()); break;
    case FMOD_DSP_TYPE_DISTORTION: effect.reset(new DistortionEffect()); break;
    case FMOD_DSP_TYPE_PARAMEQ: effect.reset(new ParamEQEffect()); break;
    case FMOD_DSP_TYPE_CHORUS: effect.reset(new ChorusEffect()); break;
    case FMOD_DSP_TYPE_COMPRESSOR: effect.reset(new CompressorEffect()); break;
    case FMOD_DSP_TYPE_REVERB:
    case FMOD_DSP_TYPE_SFXREVERB: effect.reset(new SFXReverbEffect()); break;
    default: return nullptr;
    }
    effect->SetSampleRate(sampleRate);
    (void)channels;
    return effect;
}

int BuiltinParameterCount(FMOD_DSP_TYPE type)
{
    std::unique_ptr<BuiltinEffect> effect = CreateBuiltinEffect(type, 48000, 2);
    return effect ? int(effect->params.size()) : 0;
}

const char* BuiltinEffectName(FMOD_DSP_TYPE type)
{
    switch (type)
    {
    case FMOD_DSP_TYPE_MIXER: return "FMOD Mixer";
    case FMOD_DSP_TYPE_LOWPASS: return "FMOD Lowpass";
    case FMOD_DSP_TYPE_ITLOWPASS: return "FMOD IT Lowpass";
    case FMOD_DSP_TYPE_LOWPASS_SIMPLE: return "FMOD Lowpass Simple";
    case FMOD_DSP_TYPE_HIGHPASS: return "FMOD Highpass";
    case FMOD_DSP_TYPE_ECHO: return "FMOD Echo";
    case FMOD_DSP_TYPE_ITECHO: return "FMOD IT Echo";
    case FMOD_DSP_TYPE_DELAY: return "FMOD Delay";
    case FMOD_DSP_TYPE_FLANGE: return "FMOD Flange";
    case FMOD_DSP_TYPE_DISTORTION: return "FMOD Distortion";
    case FMOD_DSP_TYPE_PARAMEQ: return "FMOD ParamEQ";
    case FMOD_DSP_TYPE_CHORUS: return "FMOD Chorus";
    case FMOD_DSP_TYPE_COMPRESSOR: return "FMOD Compressor";
    case FMOD_DSP_TYPE_REVERB: return "FMOD Reverb";
    case FMOD_DSP_TYPE_SFXREVERB: return "SFX Reverb";
    default: return "";
    }
}
} // namespace FMOD
