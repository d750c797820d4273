#include "Game/Foundation/VoiceCodec.h"

#include "Game/Foundation/EngineNames.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"

#include <algorithm>

namespace Game
{
using System::Array;
using ZorvoEngine::AudioClip;

Ref<Array<uint8_t>> VoiceCodec::Encode(const Ref<AudioClip>& clip, int32_t& encodedLength, bool firstFrameOnly)
{
    const int32_t count = clip->get_samples() * clip->get_channels();
    Ref<Array<float>> samples = Array<float>::New(count);
    clip->GetData(samples, 0);
    std::vector<uint8_t> encoded = Encode(samples->Data(), count, encodedLength, firstFrameOnly);
    Ref<Array<uint8_t>> out = Array<uint8_t>::New(int32_t(encoded.size()));
    std::copy(encoded.begin(), encoded.end(), out->Data());
    return out;
}

Ref<AudioClip> VoiceCodec::Decode(const Ref<Array<uint8_t>>& data, int32_t encodedLength, int32_t frequency)
{
    if (data == nullptr)
        System::ThrowNullReferenceException();
    std::vector<float> samples = Decode(data->Data(), data->get_Length(), encodedLength);
    Ref<Array<float>> values = Array<float>::New(int32_t(samples.size()));
    std::copy(samples.begin(), samples.end(), values->Data());
    Ref<AudioClip> clip = AudioClip::Create(System::String::New(kDecodedClipName), data->get_Length(), 1, frequency, false);
    clip->SetData(values, 0);
    return clip;
}

bool VoiceCodec::SaveWav(const std::string& fileName, const std::string& extension, const std::vector<uint8_t>& pcm,
                         const Ref<AudioClip>& clip)
{
    const std::string folder = ZorvoEngine::Application::get_persistentDataPath()->ToUtf8();
    return SaveWav(folder, fileName, extension, pcm, clip->get_channels(), clip->get_frequency(), clip->get_samples());
}

void VoiceCodec::WriteClipPcm(std::vector<uint8_t>& out, const Ref<AudioClip>& clip)
{
    const int32_t count = clip->get_samples();
    Ref<Array<float>> samples = Array<float>::New(count * std::max(1, clip->get_channels()));
    clip->GetData(samples, 0);
    WriteClipPcm(out, samples->Data(), count);
}
} // namespace Game
