#include "Game/Foundation/VoiceCodec.h"

#include "Game/Foundation/AtomicFile.h"
#include "Game/Network/PacketIO.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/Utilities/Log.h"

#include <speex/speex.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace Game
{
using namespace System;

void VoiceCodec::FloatToShort(const float* input, int32_t inputLength, int16_t* output, int32_t outputLength)
{
    if (outputLength < inputLength)
    {
        const std::string message = "The output holds " + std::to_string(outputLength) + " samples, the input " +
                                    std::to_string(inputLength) + ".";
        ThrowArgumentException(message.c_str(), "output");
    }
    for (int32_t i = 0; i < inputLength; ++i)
    {
        const double v = std::trunc(static_cast<double>(input[i]) * 32767.0);
        output[i] = static_cast<int16_t>(std::isnan(v) ? 0 : std::clamp(v, -32768.0, 32767.0));
    }
}

void VoiceCodec::ShortToFloat(const int16_t* input, int32_t inputLength, float* output, int32_t outputLength,
                              int32_t count)
{
    if (outputLength < count || inputLength < count)
        ThrowArgumentException("The arrays hold fewer samples than the count.", "count");
    for (int32_t i = 0; i < count; ++i)
        output[i] = static_cast<float>(input[i] * 5 / 32767.0);
}

std::vector<uint8_t> VoiceCodec::Encode(const float* samples, int32_t count, int32_t& encodedLength,
                                        bool firstFrameOnly)
{
    if (!samples || count < kBlockSamples)
        ThrowArgumentException("A voice message needs at least 640 samples.", "samples");
    std::vector<int16_t> pcm(static_cast<size_t>(count));
    FloatToShort(samples, count, pcm.data(), count);
    const int32_t n = (count / kBlockSamples - 1) * kBlockSamples;
    std::vector<uint8_t> out(static_cast<size_t>(n));
    encodedLength = 0;
    const auto start = std::chrono::steady_clock::now();
    if (n > 0)
    {
        void* encoder = speex_encoder_init(&speex_nb_mode);
        SpeexBits bits;
        speex_bits_init(&bits);
        const int32_t frames = firstFrameOnly ? 1 : n / kFrameSamples;
        for (int32_t f = 0; f < frames; ++f)
            speex_encode_int(encoder, pcm.data() + f * kFrameSamples, &bits);
        encodedLength = speex_bits_write(&bits, reinterpret_cast<char*>(out.data()), n);
        speex_bits_destroy(&bits);
        speex_encoder_destroy(encoder);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    LogString("VoiceCodec.Encode: " + std::to_string(n) + " samples in " + std::to_string(ms) + " ms");
    return out;
}

std::vector<float> VoiceCodec::Decode(const uint8_t* data, int32_t length, int32_t encodedLength)
{
    if (!data && length > 0)
        ThrowArgumentNullException("data");
    if (length <= 0)
        return {};
    std::vector<int16_t> pcm(static_cast<size_t>(length));
    const int32_t l = std::clamp(encodedLength, 0, length);
    if (l > 0)
    {
        void* decoder = speex_decoder_init(&speex_nb_mode);
        int enhance = 1;
        speex_decoder_ctl(decoder, SPEEX_SET_ENH, &enhance);
        SpeexBits bits;
        speex_bits_init(&bits);
        speex_bits_read_from(&bits, reinterpret_cast<const char*>(data), l);
        const int32_t frames = length / kFrameSamples;
        for (int32_t f = 0; f < frames; ++f)
        {
            if (speex_bits_remaining(&bits) <= 0)
                break;
            if (speex_decode_int(decoder, &bits, pcm.data() + f * kFrameSamples) != 0)
                break;
        }
        speex_bits_destroy(&bits);
        speex_decoder_destroy(decoder);
    }
    std::vector<float> out(static_cast<size_t>(length));
    ShortToFloat(pcm.data(), length, out.data(), length, length);
    return out;
}

Ref<Array<uint8_t>> VoiceCodec::Compress(const Ref<Array<uint8_t>>& data)
{
    if (!data)
        ThrowArgumentNullException("data");
    return PacketIO::Deflate(data, 0, data->GetLength());
}

Ref<Array<uint8_t>> VoiceCodec::Decompress(const Ref<Array<uint8_t>>& data)
{
    if (!data)
        ThrowArgumentNullException("data");
    return PacketIO::Inflate(data, 0, data->GetLength(), kMaxEncodedLength);
}

double VoiceCodec::EstimateSeconds(const Ref<Array<uint8_t>>& data)
{
    return data ? SecondsForLength(data->GetLength()) : 0.0;
}

double VoiceCodec::SecondsForLength(int32_t length)
{
    if (length < 1280)
        return 1.0;
    const double seconds = std::ceil(length / 1280.0);
    if (seconds > 32767.0)
        ThrowOverflowException("Value was either too large or too small for an Int16.");
    return std::min(seconds, 10.0);
}

bool VoiceCodec::SaveWav(const std::string& folder, std::string fileName, const std::string& extension,
                         const std::vector<uint8_t>& pcm, int32_t channels, int32_t frequency, int32_t samples)
{
    std::string lower = fileName;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.size() < extension.size() || lower.compare(lower.size() - extension.size(), extension.size(), extension) != 0)
        fileName += extension;
    const std::string path = folder.empty() || folder.back() == '/' ? folder + fileName : folder + "/" + fileName;
    std::vector<uint8_t> file;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { file.insert(file.end(), t, t + 4); };
    tag("RIFF");
    put(static_cast<uint32_t>(44 + pcm.size() - 8), 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(static_cast<uint32_t>(channels), 2);
    put(static_cast<uint32_t>(frequency), 4);
    put(static_cast<uint32_t>(frequency * channels * 2), 4);
    put(static_cast<uint32_t>(channels * 2), 2);
    put(16, 2);
    tag("data");
    put(static_cast<uint32_t>(samples * channels * 2), 4);
    file.insert(file.end(), pcm.begin(), pcm.end());
    return WriteFileAtomically(path, file.data(), file.size());
}

void VoiceCodec::WriteClipPcm(std::vector<uint8_t>& out, const float* samples, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const double t = std::trunc(static_cast<double>(samples[i]) * 32767.0);
        const int64_t wide = std::isfinite(t) && std::fabs(t) < 9.0e18 ? static_cast<int64_t>(t) : 0;
        const uint16_t v = static_cast<uint16_t>(wide);
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
}
} // namespace Game
