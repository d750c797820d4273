// Sound containers from any bytes, opened from memory by the audio engine as a decoded sample (so
// that the decoded-size bound is what stands between a header's claim and memory) and played:
//   SOUND_CONTAINER 0, tracker modules: the first byte picks the module type the open suggests
//     (none, MOD, S3M, IT) and whether it loops; the bound is 8 MiB, so a longer song streams.
//   SOUND_CONTAINER 1, sound banks: every sub-sound the bank lists is asked for, measured and the
//     first few played; the first byte picks sample, compressed sample or stream.
// A refused open hands back no sound; nothing reads past the bytes or decodes beyond the bound.
// With SOUND_CONTAINER_SEEDS the source is the seed writer (modules of the test fixtures, banks of
// the audio bank tool).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Audio/fmod.h"

#ifndef SOUND_CONTAINER
#define SOUND_CONTAINER 0
#endif

namespace
{
constexpr unsigned long long kDecodedBound = 8ull << 20;

[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "SoundContainerFuzzer: %s\n", what);
    std::abort();
}

FMOD::System* Engine()
{
    static FMOD::System* system = [] {
        FMOD::System* s = nullptr;
        if (FMOD::System_Create(&s) != FMOD_OK || s->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT) != FMOD_OK ||
            s->setSoftwareFormat(44100, FMOD_SOUND_FORMAT_PCM16, 0, 8, 1) != FMOD_OK ||
            s->setDSPBufferSize(1024, 4) != FMOD_OK || s->init(32, 0, nullptr) != FMOD_OK ||
            s->setMaxDecodedSampleBytes(kDecodedBound) != FMOD_OK)
            std::abort();
        return s;
    }();
    return system;
}

// A sample within the bound holds at most the bound (PCM16 of its channels).
void CheckHeld(FMOD::Sound* sound)
{
    FMOD_MODE mode = 0;
    sound->getMode(&mode);
    if (mode & FMOD_CREATESTREAM)
        return;
    unsigned bytes = 0;
    if (sound->getLength(&bytes, FMOD_TIMEUNIT_PCMBYTES) == FMOD_OK && bytes > kDecodedBound * 2)
        Broken("a sample holds more than the decoded-size bound");
}

void Play(FMOD::Sound* sound, int frames)
{
    FMOD::System* system = Engine();
    FMOD::Channel* channel = nullptr;
    if (system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel) != FMOD_OK)
        channel = nullptr;
    std::vector<float> out(size_t(frames) * 2);
    system->mixOutput(out.data(), unsigned(frames));
    system->update();
    if (channel != nullptr)
        channel->stop();
}

FMOD::Sound* Open(const std::vector<char>& file, FMOD_MODE mode, FMOD_SOUND_TYPE suggested)
{
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(file.size());
    info.suggestedsoundtype = suggested;
    FMOD::Sound* sound = nullptr;
    if (Engine()->createSound(file.data(), FMOD_OPENMEMORY | mode, &info, &sound) != FMOD_OK)
    {
        if (sound != nullptr)
            Broken("a refused container handed back a sound");
        return nullptr;
    }
    return sound;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t selector = data[0];
    // The bytes in a block of exactly their size, so that a read past the end is seen.
    const std::vector<char> file(data + 1, data + size);
#if SOUND_CONTAINER == 0
    static const FMOD_SOUND_TYPE kSuggested[] = {FMOD_SOUND_TYPE_UNKNOWN, FMOD_SOUND_TYPE_MOD, FMOD_SOUND_TYPE_S3M,
                                                 FMOD_SOUND_TYPE_IT};
    FMOD_MODE mode = FMOD_2D | ((selector & 4) ? FMOD_CREATECOMPRESSEDSAMPLE : FMOD_CREATESAMPLE);
    if (selector & 8)
        mode |= FMOD_LOOP_NORMAL;
    FMOD::Sound* sound = Open(file, mode, kSuggested[selector % 4]);
    if (sound == nullptr)
        return 0;
    CheckHeld(sound);
    Play(sound, 22050);
    sound->release();
#else
    static const FMOD_MODE kModes[] = {FMOD_CREATESAMPLE, FMOD_CREATECOMPRESSEDSAMPLE, FMOD_CREATESTREAM};
    FMOD::Sound* bank = Open(file, FMOD_2D | kModes[selector % 3], FMOD_SOUND_TYPE_FSB);
    if (bank == nullptr)
        return 0;
    int count = 0;
    bank->getNumSubSounds(&count);
    if (count < 0)
        Broken("a bank counts fewer than no sub-sounds");
    for (int i = 0; i < count; ++i)
    {
        FMOD::Sound* sub = nullptr;
        if (bank->getSubSound(i, &sub) != FMOD_OK || sub == nullptr)
            continue;
        CheckHeld(sub);
        if (i < 4)
            Play(sub, 4096);
    }
    FMOD::Sound* outside = nullptr;
    if (bank->getSubSound(count, &outside) == FMOD_OK && outside != nullptr)
        Broken("a sub-sound past the bank's count");
    bank->release();
#endif
    Engine()->update();
    return 0;
}

#ifdef SOUND_CONTAINER_SEEDS
#include "Tests/Support/Sound/TrackerModules.h"
#include "Tools/AudioBank/AudioEncoders.h"
#include "Tests/Fuzz/SeedFiles.h"

int main(int argc, char** argv)
{
    const std::string folder = SeedFiles::FolderArgument(argc, argv);
    if (folder.empty())
        return 2;
    bool ok = true;
    [[maybe_unused]] int expected = 0;
    // Each seed opens as the harness opens it (a bank with all its sub-sounds).
    auto write = [&](const std::string& name, unsigned char selector, const AudioBank::Bytes& file) {
        const std::vector<char> bytes(file.begin(), file.end());
#if SOUND_CONTAINER == 0
        FMOD::Sound* sound = Open(bytes, FMOD_2D | FMOD_CREATESAMPLE, FMOD_SOUND_TYPE_MOD);
        const bool opens = sound != nullptr;
#else
        FMOD::Sound* sound = Open(bytes, FMOD_2D | FMOD_CREATESAMPLE, FMOD_SOUND_TYPE_FSB);
        int count = -1;
        const bool opens = sound != nullptr && sound->getNumSubSounds(&count) == FMOD_OK && count == expected;
#endif
        if (sound != nullptr)
            sound->release();
        if (!opens)
        {
            std::fprintf(stderr, "%s does not open\n", name.c_str());
            ok = false;
        }
        // Sized at once and filled: GCC 12 at -O2 reports a false out-of-bounds copy for an insert
        // after a one-byte start.
        AudioBank::Bytes seed(1 + file.size());
        seed[0] = selector;
        std::copy(file.begin(), file.end(), seed.begin() + 1);
        ok = AudioBank::WriteFile(folder + "/" + name, seed) && ok;
    };
#if SOUND_CONTAINER == 0
    write("silent-1", 1, TrackerModules::LongSilentModule(1));
    write("silent-128", 0, TrackerModules::LongSilentModule(128));
    write("tune-1", 1, TrackerModules::SquareTune(1));
    write("tune-3-loop", 1 | 8, TrackerModules::SquareTune(3, 64, 2));
    write("tune-2-compressed", 1 | 4, TrackerModules::SquareTune(2, 16, 8));
#else
    const std::vector<float> mono = AudioBank::Tone(1, 22050, 2205, 440.0f, 0.5f);
    const std::vector<float> stereo = AudioBank::Tone(2, 22050, 1102, 660.0f, 0.5f);
    const AudioBank::Bytes bank = AudioBank::WriteBank({
        {"wav", AudioBank::EncodeWav(mono, 1, 22050)},
        {"ogg", AudioBank::EncodeOgg(stereo, 2, 22050)},
        {"mp3", AudioBank::EncodeMp3(mono, 1, 22050)},
        {"wav8", AudioBank::EncodeWav(stereo, 2, 22050, 8)},
    });
    expected = 4;
    for (unsigned char selector : {0, 1, 2})
        write("bank-" + std::to_string(selector), selector, bank);
    expected = 1;
    write("bank-one", 0, AudioBank::WriteBank({{"only", AudioBank::EncodeWav(mono, 1, 22050, 24)}}));
#endif
    if (!ok)
    {
        std::fprintf(stderr, "could not write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
#endif
