// Reads any bytes as an audio resource in memory: the first byte picks how it is opened (a decoded
// sample, a compressed sample or a stream; 2D or 3D; looping), the rest is the file. What opens is
// measured, played and mixed for one second on a pull output; what does not open must be refused
// with an error, never read past its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Platform/Audio/fmod.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static FMOD::System* system = [] {
        FMOD::System* s = nullptr;
        if (FMOD::System_Create(&s) != FMOD_OK || s->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT) != FMOD_OK ||
            s->setSoftwareFormat(44100, FMOD_SOUND_FORMAT_PCM16, 0, 8, 1) != FMOD_OK ||
            s->setDSPBufferSize(1024, 4) != FMOD_OK || s->init(32, 0, nullptr) != FMOD_OK)
            std::abort();
        return s;
    }();
    const uint8_t selector = data[0];
    // The file's bytes in a block of exactly their size, so that a read past the end is seen.
    std::vector<char> file(data + 1, data + size);
    FMOD_MODE mode = FMOD_OPENMEMORY;
    switch (selector % 3)
    {
    case 0: mode |= FMOD_CREATESAMPLE; break;
    case 1: mode |= FMOD_CREATECOMPRESSEDSAMPLE; break;
    default: mode |= FMOD_CREATESTREAM; break;
    }
    mode |= (selector & 4) ? FMOD_3D : FMOD_2D;
    if (selector & 8)
        mode |= FMOD_LOOP_NORMAL;
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(file.size());
    FMOD::Sound* sound = nullptr;
    const FMOD_RESULT opened = system->createSound(file.data(), mode, &info, &sound);
    if (opened != FMOD_OK)
    {
        if (sound != nullptr)
        {
            std::fprintf(stderr, "a refused resource handed back a sound\n");
            std::abort();
        }
        return 0;
    }
    unsigned length = 0;
    sound->getLength(&length, FMOD_TIMEUNIT_PCM);
    FMOD::Channel* channel = nullptr;
    if (system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel) == FMOD_OK && channel != nullptr)
        channel->setPosition(selector & 0x10 ? length / 2 : 0, FMOD_TIMEUNIT_PCM);
    std::vector<float> out(44032 * 2);
    system->mixOutput(out.data(), 44032);
    system->update();
    if (channel != nullptr)
        channel->stop();
    sound->release();
    system->update();
    return 0;
}
