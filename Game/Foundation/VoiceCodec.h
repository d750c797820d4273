#pragma once
// Voice messages: 16-bit conversion of samples, Speex narrowband encoding and decoding of PCM
// arrays, zlib compression of the encoded buffer, a playing-time estimate and a WAVE writer.
//
// Encoded buffer: as many bytes as PCM samples were encoded (N, a multiple of 640); the first L
// bytes are the Speex bit stream of N / 160 frames, the rest zero. L is kept beside the buffer.

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Array.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game
{
class VoiceCodec
{
public:
    static constexpr int32_t kFrameSamples = 160;
    static constexpr int32_t kBlockSamples = 640;
    // The encoded buffer of a ten-second 8,000 Hz recording, the largest the game makes.
    static constexpr int32_t kMaxEncodedLength = 79360;

    // Truncates sample x 32767 toward zero, clamped to 16 bits; ArgumentException when output is
    // shorter than input.
    static void FloatToShort(const float* input, int32_t inputLength, int16_t* output, int32_t outputLength);
    // sample x 5 / 32767, unclamped; ArgumentException when either array has fewer than count.
    static void ShortToFloat(const int16_t* input, int32_t inputLength, float* output, int32_t outputLength,
                             int32_t count);

    // The encoded buffer of the samples (all channels interleaved, as a clip holds them). The last
    // complete 640-sample block and any incomplete one are dropped; fewer than 640 samples raise
    // ArgumentException.
    static std::vector<uint8_t> Encode(const float* samples, int32_t count, int32_t& encodedLength,
                                       bool firstFrameOnly = false);
    // The samples of an encoded buffer, as many as the buffer has bytes. The encoded length is
    // clamped to the data, at most length / 160 frames are decoded, and decoding stops at the
    // first frame the decoder refuses. Null data raise ArgumentNullException.
    static std::vector<float> Decode(const uint8_t* data, int32_t length, int32_t encodedLength);

    static System::Ref<System::Array<uint8_t>> Compress(const System::Ref<System::Array<uint8_t>>& data);
    // Null for damaged data or data that inflate beyond the largest encoded buffer.
    static System::Ref<System::Array<uint8_t>> Decompress(const System::Ref<System::Array<uint8_t>>& data);

    static double EstimateSeconds(const System::Ref<System::Array<uint8_t>>& data);
    static double SecondsForLength(int32_t length);

    // A RIFF/WAVE file of 16-bit PCM bytes under the folder; the extension is appended unless the
    // lower-case name already ends with it.
    static bool SaveWav(const std::string& folder, std::string fileName, const std::string& extension,
                        const std::vector<uint8_t>& pcm, int32_t channels, int32_t frequency, int32_t samples);
    // Samples as 16-bit little-endian PCM (truncated, wrapping beyond +-1.0).
    static void WriteClipPcm(std::vector<uint8_t>& out, const float* samples, int32_t count);

    // The same over audio clips (library ZorvoGameVoiceClips): the encoded buffer of all of a clip's
    // samples; a mono clip of the buffer's length decoded at the frequency; the WAVE file of PCM
    // bytes with the clip's format under the persistent data folder; the clip's first `samples`
    // values (not multiplied by the channel count) as PCM.
    static System::Ref<System::Array<uint8_t>> Encode(const System::Ref<ZorvoEngine::AudioClip>& clip, int32_t& encodedLength,
                                                     bool firstFrameOnly = false);
    static System::Ref<ZorvoEngine::AudioClip> Decode(const System::Ref<System::Array<uint8_t>>& data, int32_t encodedLength,
                                                     int32_t frequency);
    static bool SaveWav(const std::string& fileName, const std::string& extension, const std::vector<uint8_t>& pcm,
                        const System::Ref<ZorvoEngine::AudioClip>& clip);
    static void WriteClipPcm(std::vector<uint8_t>& out, const System::Ref<ZorvoEngine::AudioClip>& clip);
    static constexpr const char* kDecodedClipName = "VoiceMessage";
};
} // namespace Game
