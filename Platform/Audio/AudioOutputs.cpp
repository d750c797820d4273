// The engine's result texts, the SDL2 playback device and the SDL2 capture devices.
#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

#include "Platform/Audio/AudioInternal.h"

const char* FMOD_ErrorString(FMOD_RESULT result)
{
    static const char* const kTexts[96] = {
        "No errors.",                                                                 // 0
        "The resource is already locked.",                                            // 1
        "A call was made that is not allowed in this state.",                         // 2
        "The CD drive could not be found.",                                           // 3
        "The CD drive could not be initialised.",                                     // 4
        "The CD drive could not be read.",                                            // 5
        "The CD drive was already in use.",                                           // 6
        "The CD track could not be read.",                                            // 7
        "A voice could not be given a channel.",                                      // 8
        "A software voice could not be given a channel.",                             // 9
        "Every voice is in use; no channel could be allocated.",                      // 10
        "The driver could not be found.",                                             // 11
        "The output does not support this call.",                                     // 12
        "The DSP connection would make a loop or is not allowed.",                    // 13
        "The DSP unit could not be found.",                                           // 14
        "The DSP unit has the wrong format for this call.",                           // 15
        "The DSP unit is already connected there.",                                   // 16
        "The DSP unit is not connected there.",                                       // 17
        "The DSP unit is already in use elsewhere.",                                  // 18
        "The file is bad or could not be read.",                                      // 19
        "The file could not be positioned there.",                                    // 20
        "The media was removed while it was read.",                                   // 21
        "The end of the file was reached while more was asked for.",                  // 22
        "The file could not be found.",                                               // 23
        "The file could not be opened because it is in use.",                         // 24
        "The data is of an unsupported file or audio format.",                        // 25
        "The data's version is not supported.",                                       // 26
        "An HTTP request failed.",                                                    // 27
        "The HTTP server refused access.",                                            // 28
        "The HTTP proxy refused access.",                                             // 29
        "The engine could not be initialised: a needed part is missing.",            // 30
        "The engine is already initialised; this must come before init.",            // 31
        "An internal error occurred in the audio engine.",                           // 32
        "An internal error occurred: a handle or argument was missing.",             // 33
        "The floating-point value is not a number or is infinite.",                  // 34
        "The 3D attributes could not be set.",                                        // 35
        "The handle is not valid (the object no longer exists).",                    // 36
        "A parameter is out of its valid range.",                                    // 37
        "The position is beyond the sound's length.",                                // 38
        "The speaker layout does not fit this call.",                                // 39
        "The reverb instance is not valid.",                                         // 40
        "The sub-sound is not part of a sound bank.",                                // 41
        "The engine ran out of memory.",                                             // 42
        "The engine could not allocate memory.",                                     // 43
        "The sound needs to be created in 3D for this call.",                        // 44
        "The sound needs hardware mixing for this call.",                            // 45
        "The sound needs software mixing for this call.",                            // 46
        "The sound was not created in 3D mode.",                                      // 47
        "The network connection could not be made.",                                 // 48
        "The network connection could not be kept open.",                            // 49
        "The network address could not be resolved.",                               // 50
        "The network connection timed out.",                                         // 51
        "The engine is not initialised.",                                            // 52
        "The called feature is not ready.",                                          // 53
        "The resource is not ready yet; try again later.",                           // 54
        "The output could not be allocated (it is in use).",                         // 55
        "The output could not create its context.",                                  // 56
        "The output failed while it wrote.",                                         // 57
        "The output could not find a driver.",                                       // 58
        "The output's driver rejected the format.",                                  // 59
        "The output's buffer could not be created.",                                 // 60
        "The output's driver call failed.",                                          // 61
        "The output's driver does not support this format.",                         // 62
        "The output's handle is not valid.",                                         // 63
        "The output device could not be initialised.",                               // 64
        "The output has no software mixing.",                                        // 65
        "The plug-in could not be found.",                                           // 66
        "The plug-in's resource could not be found.",                                // 67
        "The plug-in had an error.",                                                 // 68
        "The plug-in is missing a needed function.",                                 // 69
        "The plug-in's version does not match.",                                     // 70
        "A plug-in's instances are all in use.",                                     // 71
        "The plug-in's name is not unique.",                                         // 72
        "The recording device failed.",                                              // 73
        "The reverb instance could not be created.",                                 // 74
        "The sub-sound belongs to another bank.",                                    // 75
        "The sub-sound is already in use.",                                          // 76
        "The sub-sound cannot be played on its own.",                                // 77
        "The sub-sound's bank could not be read.",                                   // 78
        "The sound has sub-sounds; play one of them.",                               // 79
        "The call is not supported by this object or build.",                        // 80
        "The engine has not been initialised.",                                      // 81
        "A version mismatch was found in the engine's headers.",                     // 82
        "The event could not be found.",                                             // 83
        "The event failed.",                                                         // 84
        "The event's instances are all in use.",                                     // 85
        "The event's internal state is bad.",                                        // 86
        "The event's wave bank is missing.",                                         // 87
        "The event has no such parameter.",                                          // 88
        "The event system's project file is missing.",                               // 89
        "The event system's project file is bad.",                                   // 90
        "The event's music is not ready.",                                           // 91
        "The music segment could not be found.",                                     // 92
        "The music entity could not be found.",                                      // 93
        "The music system is not initialised.",                                      // 94
        "The music entity is in use.",                                               // 95
    };
    return result >= 0 && result < 96 ? kTexts[result] : "Unknown error.";
}

namespace FMOD
{
namespace
{
void SilentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

// SDL's audio subsystem, started once; false when no audio driver starts (a quiet engine follows).
bool SDLAudioAvailable()
{
    static int state = -1;
    if (state < 0)
    {
        // The sound card layer prints its own complaints on machines without a card: keep them quiet.
        snd_lib_error_set_handler(&SilentAlsaErrors);
        state = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 ? 1 : 0;
    }
    return state == 1;
}

class SDLOutput : public OutputDevice
{
public:
    SystemI* system = nullptr;
    SDL_AudioDeviceID device = 0;
    std::atomic<bool> closing{false};
    ~SDLOutput() override
    {
        // The closer may hold the engine lock: the device thread stops waiting for it once closing.
        closing = true;
        if (device != 0)
            SDL_CloseAudioDevice(device);
    }
    static void Callback(void* user, Uint8* stream, int bytes)
    {
        SDLOutput* self = static_cast<SDLOutput*>(user);
        SystemI* system = self->system;
        float* out = reinterpret_cast<float*>(stream);
        size_t want = size_t(bytes) / sizeof(float), done = 0;
        while (!EngineLock().try_lock())
        {
            if (self->closing)
            {
                std::memset(stream, 0, size_t(bytes));
                return;
            }
            SDL_Delay(0);
        }
        EngineGuard guard(EngineLock(), std::adopt_lock);
        while (done < want)
        {
            if (system->pendingOffset >= system->pending.size())
            {
                system->pending.resize(size_t(system->bufferLength) * size_t(system->outputChannels));
                system->MixBlock(system->pending.data());
                system->pendingOffset = 0;
            }
            size_t n = std::min(want - done, system->pending.size() - system->pendingOffset);
            std::memcpy(out + done, system->pending.data() + system->pendingOffset, n * sizeof(float));
            done += n;
            system->pendingOffset += n;
        }
    }
};

struct CaptureUser
{
    SystemI* system;
    int driver;
    std::atomic<bool> closing{false};
};

void CaptureCallback(void* user, Uint8* stream, int bytes)
{
    CaptureUser* u = static_cast<CaptureUser*>(user);
    while (!EngineLock().try_lock())
    {
        if (u->closing)
            return;
        SDL_Delay(0);
    }
    EngineGuard guard(EngineLock(), std::adopt_lock);
    if (size_t(u->driver) >= u->system->recordDrivers.size())
        return;
    const float* in = reinterpret_cast<const float*>(stream);
    std::vector<float>& pending = u->system->recordDrivers[size_t(u->driver)].pending;
    pending.insert(pending.end(), in, in + size_t(bytes) / sizeof(float));
    // Never more than ten seconds waiting.
    if (pending.size() > 480000)
        pending.erase(pending.begin(), pending.begin() + long(pending.size() - 480000));
}

std::vector<CaptureUser*>& CaptureUsers()
{
    static std::vector<CaptureUser*> users;
    return users;
}
} // namespace

int CountSDLOutputDevices()
{
    if (!SDLAudioAvailable())
        return 0;
    int n = SDL_GetNumAudioDevices(0);
    // Drivers that write files or discard sound list no devices but still open a default one.
    if (n <= 0)
    {
        const char* driver = SDL_GetCurrentAudioDriver();
        if (driver != nullptr && (std::strcmp(driver, "disk") == 0 || std::strcmp(driver, "dummy") == 0))
            n = 1;
    }
    return std::max(n, 0);
}

int CountSDLCaptureDevices(std::vector<std::string>* names)
{
    if (!SDLAudioAvailable())
        return 0;
    int n = SDL_GetNumAudioDevices(1);
    const char* driver = SDL_GetCurrentAudioDriver();
    bool disk = driver != nullptr && std::strcmp(driver, "disk") == 0;
    if (n <= 0 && disk)
        n = 1;
    for (int i = 0; i < n && names != nullptr; ++i)
    {
        const char* name = SDL_GetAudioDeviceName(i, 1);
        names->push_back(name != nullptr ? name : "Microphone");
    }
    return std::max(n, 0);
}

std::unique_ptr<OutputDevice> OpenSDLOutput(SystemI* system, FMOD_RESULT& result)
{
    result = FMOD_ERR_OUTPUT_INIT;
    if (CountSDLOutputDevices() <= 0)
        return nullptr;
    std::unique_ptr<SDLOutput> output(new SDLOutput());
    output->system = system;
    SDL_AudioSpec want{}, have{};
    want.freq = system->sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = Uint8(system->outputChannels);
    want.samples = Uint16(std::min<unsigned>(system->bufferLength, 4096));
    want.callback = &SDLOutput::Callback;
    want.userdata = output.get();
    output->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (output->device == 0)
        return nullptr;
    // The mix runs at the rate the device took.
    system->sampleRate = have.freq;
    SDL_PauseAudioDevice(output->device, 0);
    result = FMOD_OK;
    return output;
}

bool StartSDLCapture(SystemI* system, int driver)
{
    if (!SDLAudioAvailable() || size_t(driver) >= system->recordDrivers.size())
        return false;
    RecordDriver& d = system->recordDrivers[size_t(driver)];
    if (d.sdlDevice != 0)
        return true;
    CaptureUser* user = new CaptureUser();
    user->system = system;
    user->driver = driver;
    SDL_AudioSpec want{}, have{};
    want.freq = d.target != nullptr ? int(d.target->defaultFrequency) : 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &CaptureCallback;
    want.userdata = user;
    const char* name = SDL_GetNumAudioDevices(1) > driver ? SDL_GetAudioDeviceName(driver, 1) : nullptr;
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 1, &want, &have, 0);
    if (id == 0)
    {
        delete user;
        return false;
    }
    CaptureUsers().push_back(user);
    d.sdlDevice = int(id);
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void StopSDLCapture(SystemI* system, int driver)
{
    if (size_t(driver) >= system->recordDrivers.size())
        return;
    RecordDriver& d = system->recordDrivers[size_t(driver)];
    if (d.sdlDevice == 0)
        return;
    SDL_AudioDeviceID id = SDL_AudioDeviceID(d.sdlDevice);
    d.sdlDevice = 0;
    std::vector<CaptureUser*>& users = CaptureUsers();
    for (size_t i = 0; i < users.size(); ++i)
        if (users[i]->system == system && users[i]->driver == driver)
        {
            // The capture thread may wait for the engine lock: it gives up once closing.
            users[i]->closing = true;
            SDL_CloseAudioDevice(id);
            delete users[i];
            users.erase(users.begin() + long(i));
            return;
        }
    SDL_CloseAudioDevice(id);
}
} // namespace FMOD
