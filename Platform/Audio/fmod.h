#pragma once
// The audio engine the engine's audio layer drives: systems, sounds, channels, channel groups, DSP
// units and their connections, 3D reverbs and recording, with the call surface and result codes the
// audio layer was written against. Everything is mixed here in 32-bit float blocks: a block of
// `dspBufferLength` frames at a time advances the DSP clock by that many frames.
//
// Outputs (System::setOutput):
//  - FMOD_OUTPUTTYPE_NOSOUND_NRT / FMOD_OUTPUTTYPE_WAVWRITER_NRT ("pull"): nothing mixes on its own;
//    the caller mixes blocks with System::mixOutput, on its own thread. Tests render through this.
//  - FMOD_OUTPUTTYPE_NOSOUND / FMOD_OUTPUTTYPE_WAVWRITER: System::update mixes the blocks that the
//    output clock (FMOD_StandIn_SetOutputClock, wall time by default) asks for, on the caller's thread;
//    the WAV writer keeps them in a file (FMOD_StandIn_SetWavWriterPath).
//  - FMOD_OUTPUTTYPE_SDL: an SDL2 float device pulls blocks on its own thread.
//  - FMOD_OUTPUTTYPE_AUTODETECT: the SDL device when one opens, else no sound.
//
// Pan law: a mono signal at pan p in [-1, 1] goes to the left with cos(a) and to the right with
// sin(a), a = (p + 1) * pi / 4 (constant power, -3 dB each side at the centre). A stereo signal is
// balanced: p < 0 scales the right side by 1 + p, p > 0 the left by 1 - p. Wider signals are passed
// channel for channel. 3D: the rolloff callback (or 1 / max(distance / min distance, 1) without one)
// scales the level, the direction to the listener gives the pan, both blended with the 2D values by
// the 3D pan level; the spread narrows the 3D pan; the Doppler shift uses 340 units per second.
//
// All calls are safe from any thread: a system's state is guarded by one lock that the mixer holds
// while it mixes a block. Channel-end and system callbacks run inside System::update.

#include <cstdint>

#define F_CALLBACK

typedef int FMOD_RESULT;
enum : int
{
    FMOD_OK = 0,
    FMOD_ERR_ALREADYLOCKED = 1,
    FMOD_ERR_BADCOMMAND = 2,
    FMOD_ERR_CHANNEL_ALLOC = 10,
    FMOD_ERR_DSP_CONNECTION = 13,
    FMOD_ERR_DSP_NOTFOUND = 17,
    FMOD_ERR_FILE_BAD = 19,
    FMOD_ERR_FILE_COULDNOTSEEK = 20,
    FMOD_ERR_FILE_EOF = 22,
    FMOD_ERR_FILE_NOTFOUND = 23,
    FMOD_ERR_FORMAT = 25,
    FMOD_ERR_INITIALIZATION = 30,
    FMOD_ERR_INITIALIZED = 31,
    FMOD_ERR_INTERNAL = 33,
    FMOD_ERR_INVALID_HANDLE = 36,
    FMOD_ERR_INVALID_PARAM = 37,
    FMOD_ERR_INVALID_POSITION = 38,
    FMOD_ERR_MEMORY = 43,
    FMOD_ERR_NEEDS3D = 47,
    FMOD_ERR_NOTREADY = 54,
    FMOD_ERR_OUTPUT_CREATEBUFFER = 60,
    FMOD_ERR_OUTPUT_INIT = 64,
    FMOD_ERR_RECORD = 73,
    FMOD_ERR_SUBSOUNDS = 79,
    FMOD_ERR_UNSUPPORTED = 80,
    FMOD_ERR_UNINITIALIZED = 81,
};

// The engine's description of a result code ("Unknown error." above the table's 96 entries).
const char* FMOD_ErrorString(FMOD_RESULT result);

typedef unsigned int FMOD_MODE;
enum : unsigned int
{
    FMOD_DEFAULT = 0x00000000,
    FMOD_LOOP_OFF = 0x00000001,
    FMOD_LOOP_NORMAL = 0x00000002,
    FMOD_LOOP_BIDI = 0x00000004,
    FMOD_2D = 0x00000008,
    FMOD_3D = 0x00000010,
    FMOD_HARDWARE = 0x00000020,
    FMOD_SOFTWARE = 0x00000040,
    FMOD_CREATESTREAM = 0x00000080,
    FMOD_CREATESAMPLE = 0x00000100,
    FMOD_CREATECOMPRESSEDSAMPLE = 0x00000200,
    FMOD_OPENUSER = 0x00000400,
    FMOD_OPENMEMORY = 0x00000800,
    FMOD_OPENRAW = 0x00001000,
    FMOD_OPENONLY = 0x00002000,
    FMOD_ACCURATETIME = 0x00004000,
    FMOD_MPEGSEARCH = 0x00008000,
    FMOD_NONBLOCKING = 0x00010000,
    FMOD_UNIQUE = 0x00020000,
    FMOD_IGNORETAGS = 0x02000000,
};

typedef unsigned int FMOD_TIMEUNIT;
enum : unsigned int
{
    FMOD_TIMEUNIT_MS = 1,
    FMOD_TIMEUNIT_PCM = 2,
    FMOD_TIMEUNIT_PCMBYTES = 4,
    FMOD_TIMEUNIT_RAWBYTES = 8,
};

typedef int FMOD_SOUND_FORMAT;
enum : int
{
    FMOD_SOUND_FORMAT_NONE = 0,
    FMOD_SOUND_FORMAT_PCM8 = 1,
    FMOD_SOUND_FORMAT_PCM16 = 2,
    FMOD_SOUND_FORMAT_PCM24 = 3,
    FMOD_SOUND_FORMAT_PCM32 = 4,
    FMOD_SOUND_FORMAT_PCMFLOAT = 5,
    FMOD_SOUND_FORMAT_VORBIS = 10, // kept encoded: compressed samples
    FMOD_SOUND_FORMAT_MPEG = 11,
};

typedef int FMOD_SOUND_TYPE;
enum : int
{
    FMOD_SOUND_TYPE_UNKNOWN = 0,
    FMOD_SOUND_TYPE_FSB = 8, // a bank of sub-sounds (the stand-in's own container)
    FMOD_SOUND_TYPE_IT = 10,
    FMOD_SOUND_TYPE_MOD = 12,
    FMOD_SOUND_TYPE_MPEG = 13,
    FMOD_SOUND_TYPE_OGGVORBIS = 14,
    FMOD_SOUND_TYPE_RAW = 16,
    FMOD_SOUND_TYPE_S3M = 17,
    FMOD_SOUND_TYPE_USER = 19,
    FMOD_SOUND_TYPE_WAV = 20,
    FMOD_SOUND_TYPE_XM = 21,
};

typedef int FMOD_OPENSTATE;
enum : int
{
    FMOD_OPENSTATE_READY = 0,
    FMOD_OPENSTATE_LOADING = 1,
    FMOD_OPENSTATE_ERROR = 2,
    FMOD_OPENSTATE_CONNECTING = 3,
    FMOD_OPENSTATE_BUFFERING = 4,
};

typedef int FMOD_OUTPUTTYPE;
enum : int
{
    FMOD_OUTPUTTYPE_AUTODETECT = 0,
    FMOD_OUTPUTTYPE_NOSOUND = 2,
    FMOD_OUTPUTTYPE_WAVWRITER = 3,
    FMOD_OUTPUTTYPE_NOSOUND_NRT = 4,
    FMOD_OUTPUTTYPE_WAVWRITER_NRT = 5,
    FMOD_OUTPUTTYPE_SDL = 6,
};

typedef int FMOD_SPEAKERMODE;
typedef int FMOD_DSP_RESAMPLER;
typedef unsigned int FMOD_CAPS;
enum : unsigned int
{
    FMOD_CAPS_NONE = 0,
    FMOD_CAPS_OUTPUT_FORMAT_PCM8 = 0x08,
    FMOD_CAPS_OUTPUT_FORMAT_PCM16 = 0x10,
    FMOD_CAPS_OUTPUT_FORMAT_PCM24 = 0x20,
    FMOD_CAPS_OUTPUT_FORMAT_PCM32 = 0x40,
    FMOD_CAPS_OUTPUT_FORMAT_PCMFLOAT = 0x80,
};

typedef int FMOD_CHANNELINDEX;
enum : int
{
    FMOD_CHANNEL_FREE = -1,
    FMOD_CHANNEL_REUSE = -2,
};

typedef int FMOD_DELAYTYPE;
enum : int
{
    FMOD_DELAYTYPE_END_MS = 0,
    FMOD_DELAYTYPE_DSPCLOCK_START = 1,
    FMOD_DELAYTYPE_DSPCLOCK_END = 2,
    FMOD_DELAYTYPE_DSPCLOCK_PAUSE = 3,
};

typedef int FMOD_CHANNEL_CALLBACKTYPE;
enum : int
{
    FMOD_CHANNEL_CALLBACKTYPE_END = 0,
};

typedef int FMOD_SYSTEM_CALLBACKTYPE;
enum : int
{
    FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED = 0,
};

typedef int FMOD_DSP_TYPE;
enum : int
{
    FMOD_DSP_TYPE_UNKNOWN = 0,
    FMOD_DSP_TYPE_MIXER = 1,
    FMOD_DSP_TYPE_OSCILLATOR = 2,
    FMOD_DSP_TYPE_LOWPASS = 3,
    FMOD_DSP_TYPE_ITLOWPASS = 4,
    FMOD_DSP_TYPE_HIGHPASS = 5,
    FMOD_DSP_TYPE_ECHO = 6,
    FMOD_DSP_TYPE_FLANGE = 7,
    FMOD_DSP_TYPE_DISTORTION = 8,
    FMOD_DSP_TYPE_NORMALIZE = 9,
    FMOD_DSP_TYPE_PARAMEQ = 10,
    FMOD_DSP_TYPE_PITCHSHIFT = 11,
    FMOD_DSP_TYPE_CHORUS = 12,
    FMOD_DSP_TYPE_REVERB = 13,
    FMOD_DSP_TYPE_VSTPLUGIN = 14,
    FMOD_DSP_TYPE_WINAMPPLUGIN = 15,
    FMOD_DSP_TYPE_ITECHO = 16,
    FMOD_DSP_TYPE_COMPRESSOR = 17,
    FMOD_DSP_TYPE_SFXREVERB = 18,
    FMOD_DSP_TYPE_LOWPASS_SIMPLE = 19,
    FMOD_DSP_TYPE_DELAY = 20,
    FMOD_DSP_TYPE_TREMOLO = 21,
};

typedef int FMOD_MEMORY_TYPE;
typedef unsigned int FMOD_INITFLAGS;

struct FMOD_VECTOR
{
    float x, y, z;
};

struct FMOD_GUID
{
    unsigned int Data1;
    unsigned short Data2, Data3;
    unsigned char Data4[8];
};

struct FMOD_REVERB_PROPERTIES
{
    int Instance;
    int Environment;
    float EnvDiffusion;
    int Room;
    int RoomHF;
    int RoomLF;
    float DecayTime;
    float DecayHFRatio;
    float DecayLFRatio;
    int Reflections;
    float ReflectionsDelay;
    int Reverb;
    float ReverbDelay;
    float ModulationTime;
    float ModulationDepth;
    float HFReference;
    float LFReference;
    float Diffusion;
    float Density;
    unsigned int Flags;
};

struct FMOD_REVERB_CHANNELPROPERTIES
{
    int Direct;
    int Room;
    unsigned int Flags;
    void* ConnectionPoint;
};

namespace FMOD
{
class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;
class Reverb;
} // namespace FMOD

struct FMOD_SOUND; // the C-side names the callbacks receive: the same objects
struct FMOD_CHANNEL;
struct FMOD_SYSTEM;

typedef FMOD_RESULT(F_CALLBACK* FMOD_FILE_OPENCALLBACK)(const char* name, int unicode, unsigned int* filesize,
                                                         void** handle, void** userdata);
typedef FMOD_RESULT(F_CALLBACK* FMOD_FILE_CLOSECALLBACK)(void* handle, void* userdata);
typedef FMOD_RESULT(F_CALLBACK* FMOD_FILE_READCALLBACK)(void* handle, void* buffer, unsigned int sizebytes,
                                                         unsigned int* bytesread, void* userdata);
typedef FMOD_RESULT(F_CALLBACK* FMOD_FILE_SEEKCALLBACK)(void* handle, unsigned int pos, void* userdata);
typedef FMOD_RESULT(F_CALLBACK* FMOD_SOUND_PCMREADCALLBACK)(FMOD_SOUND* sound, void* data, unsigned int datalen);
typedef FMOD_RESULT(F_CALLBACK* FMOD_SOUND_PCMSETPOSCALLBACK)(FMOD_SOUND* sound, int subsound, unsigned int position,
                                                               FMOD_TIMEUNIT postype);
typedef FMOD_RESULT(F_CALLBACK* FMOD_CHANNEL_CALLBACK)(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type,
                                                        void* commanddata1, void* commanddata2);
typedef FMOD_RESULT(F_CALLBACK* FMOD_SYSTEM_CALLBACK)(FMOD_SYSTEM* system, FMOD_SYSTEM_CALLBACKTYPE type,
                                                       void* commanddata1, void* commanddata2);
typedef float(F_CALLBACK* FMOD_3D_ROLLOFFCALLBACK)(FMOD_CHANNEL* channel, float distance);
typedef void*(F_CALLBACK* FMOD_MEMORY_ALLOCCALLBACK)(unsigned int size, FMOD_MEMORY_TYPE type, const char* sourcestr);
typedef void*(F_CALLBACK* FMOD_MEMORY_REALLOCCALLBACK)(void* ptr, unsigned int size, FMOD_MEMORY_TYPE type,
                                                        const char* sourcestr);
typedef void(F_CALLBACK* FMOD_MEMORY_FREECALLBACK)(void* ptr, FMOD_MEMORY_TYPE type, const char* sourcestr);

// The state a DSP unit's callbacks receive: the unit itself and the data its create callback kept.
struct FMOD_DSP_STATE
{
    FMOD::DSP* instance;
    void* plugindata;
    unsigned short speakermask;
};

typedef FMOD_RESULT(F_CALLBACK* FMOD_DSP_CREATECALLBACK)(FMOD_DSP_STATE* dsp_state);
typedef FMOD_RESULT(F_CALLBACK* FMOD_DSP_RELEASECALLBACK)(FMOD_DSP_STATE* dsp_state);
typedef FMOD_RESULT(F_CALLBACK* FMOD_DSP_RESETCALLBACK)(FMOD_DSP_STATE* dsp_state);
typedef FMOD_RESULT(F_CALLBACK* FMOD_DSP_READCALLBACK)(FMOD_DSP_STATE* dsp_state, float* inbuffer, float* outbuffer,
                                                        unsigned int length, int inchannels, int outchannels);
typedef FMOD_RESULT(F_CALLBACK* FMOD_DSP_SETPOSITIONCALLBACK)(FMOD_DSP_STATE* dsp_state, unsigned int pos);
typedef FMOD_RESULT(F_CALLBACK* FMOD_DSP_SETPARAMCALLBACK)(FMOD_DSP_STATE* dsp_state, int index, float value);
typedef FMOD_RESULT(F_CALLBACK* FMOD_DSP_GETPARAMCALLBACK)(FMOD_DSP_STATE* dsp_state, int index, float* value,
                                                            char* valuestr);

struct FMOD_DSP_PARAMETERDESC
{
    float min;
    float max;
    float defaultval;
    char name[16];
    char label[16];
    const char* description;
};

struct FMOD_DSP_DESCRIPTION
{
    char name[32];
    unsigned int version;
    int channels;
    FMOD_DSP_CREATECALLBACK create;
    FMOD_DSP_RELEASECALLBACK release;
    FMOD_DSP_RESETCALLBACK reset;
    FMOD_DSP_READCALLBACK read;
    FMOD_DSP_SETPOSITIONCALLBACK setposition;
    int numparameters;
    FMOD_DSP_PARAMETERDESC* paramdesc;
    FMOD_DSP_SETPARAMCALLBACK setparameter;
    FMOD_DSP_GETPARAMCALLBACK getparameter;
    void* config;
    int configwidth;
    int configheight;
    void* userdata;
};

struct FMOD_CREATESOUNDEXINFO
{
    int cbsize;
    unsigned int length;
    unsigned int fileoffset;
    int numchannels;
    int defaultfrequency;
    FMOD_SOUND_FORMAT format;
    unsigned int decodebuffersize;
    int initialsubsound;
    int numsubsounds;
    int* inclusionlist;
    int inclusionlistnum;
    FMOD_SOUND_PCMREADCALLBACK pcmreadcallback;
    FMOD_SOUND_PCMSETPOSCALLBACK pcmsetposcallback;
    void* nonblockcallback;
    const char* dlsname;
    const char* encryptionkey;
    int maxpolyphony;
    void* userdata;
    FMOD_SOUND_TYPE suggestedsoundtype;
    FMOD_FILE_OPENCALLBACK useropen;
    FMOD_FILE_CLOSECALLBACK userclose;
    FMOD_FILE_READCALLBACK userread;
    FMOD_FILE_SEEKCALLBACK userseek;
    void* userasyncread;
    void* userasynccancel;
    int speakermap;
    FMOD::ChannelGroup* initialsoundgroup;
    unsigned int initialseekposition;
    FMOD_TIMEUNIT initialseekpostype;
    int ignoresetfilesystem;
    int cddaforceaspi;
    unsigned int audioqueuepolicy;
    unsigned int minmidigranularity;
    int nonblockthreadid;
};

namespace FMOD
{
FMOD_RESULT Memory_Initialize(void* poolmem, int poollen, FMOD_MEMORY_ALLOCCALLBACK useralloc,
                              FMOD_MEMORY_REALLOCCALLBACK userrealloc, FMOD_MEMORY_FREECALLBACK userfree,
                              FMOD_MEMORY_TYPE memtypeflags);
FMOD_RESULT Debug_SetLevel(unsigned int level);
unsigned int Debug_GetLevel();
FMOD_RESULT System_Create(System** system);

class System
{
public:
    FMOD_RESULT release();

    // Set-up (before init)
    FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output);
    FMOD_RESULT getOutput(FMOD_OUTPUTTYPE* output);
    FMOD_RESULT getNumDrivers(int* numdrivers);
    FMOD_RESULT getDriverInfo(int id, char* name, int namelen, FMOD_GUID* guid);
    FMOD_RESULT getDriverCaps(int id, FMOD_CAPS* caps, int* controlpaneloutputrate, FMOD_SPEAKERMODE* controlpanelspeakermode);
    FMOD_RESULT setDriver(int driver);
    FMOD_RESULT getDriver(int* driver);
    FMOD_RESULT setSoftwareChannels(int numsoftwarechannels);
    FMOD_RESULT getSoftwareChannels(int* numsoftwarechannels);
    FMOD_RESULT setSoftwareFormat(int samplerate, FMOD_SOUND_FORMAT format, int numoutputchannels, int maxinputchannels,
                                  FMOD_DSP_RESAMPLER resamplemethod);
    FMOD_RESULT getSoftwareFormat(int* samplerate, FMOD_SOUND_FORMAT* format, int* numoutputchannels, int* maxinputchannels,
                                  FMOD_DSP_RESAMPLER* resamplemethod, int* bits);
    FMOD_RESULT setDSPBufferSize(unsigned int bufferlength, int numbuffers);
    FMOD_RESULT getDSPBufferSize(unsigned int* bufferlength, int* numbuffers);
    // The most sample memory a sound opened as a sample may decode into (bytes of its PCM). A sound
    // whose header or song claims more is opened as a stream instead, so a small file that declares
    // hours of sound never decodes them up front. The default holds over twelve minutes of 16-bit
    // stereo at 44.1 kHz, beyond the game's longest sound; 0 restores the default.
    FMOD_RESULT setMaxDecodedSampleBytes(unsigned long long bytes);
    FMOD_RESULT getMaxDecodedSampleBytes(unsigned long long* bytes);
    FMOD_RESULT setFileSystem(FMOD_FILE_OPENCALLBACK useropen, FMOD_FILE_CLOSECALLBACK userclose, FMOD_FILE_READCALLBACK userread,
                              FMOD_FILE_SEEKCALLBACK userseek, void* userasyncread, void* userasynccancel, int blockalign);
    FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE speakermode);
    FMOD_RESULT getSpeakerMode(FMOD_SPEAKERMODE* speakermode);
    FMOD_RESULT setCallback(FMOD_SYSTEM_CALLBACK callback);
    FMOD_RESULT setStreamBufferSize(unsigned int filebuffersize, FMOD_TIMEUNIT filebuffersizetype);

    // Lifetime
    FMOD_RESULT init(int maxchannels, FMOD_INITFLAGS flags, void* extradriverdata);
    FMOD_RESULT close();
    FMOD_RESULT update();
    // Holds the engine's lock until the matching unlockDSP (pairs nest): no block is mixed in
    // between, and calls from the holding thread meanwhile do not contend for the lock again, so a
    // batch of calls costs one lock. unlockDSP from a thread that does not hold it: FMOD_ERR_BADCOMMAND.
    FMOD_RESULT lockDSP();
    FMOD_RESULT unlockDSP();
    // A count that changes whenever a channel group gains or loses a group or a channel, or a channel
    // stops playing: what a walk of the group tree read (getNumGroups/getGroup, getNumChannels/
    // getChannel, Channel::isPlaying) still holds while the count is the same.
    FMOD_RESULT getGroupTreeStamp(unsigned long long* stamp);

    // 3D
    FMOD_RESULT set3DSettings(float dopplerscale, float distancefactor, float rolloffscale);
    FMOD_RESULT get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale);
    FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                        const FMOD_VECTOR* forward, const FMOD_VECTOR* up);
    FMOD_RESULT get3DListenerAttributes(int listener, FMOD_VECTOR* pos, FMOD_VECTOR* vel, FMOD_VECTOR* forward, FMOD_VECTOR* up);
    FMOD_RESULT set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback);

    // Objects
    FMOD_RESULT createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);
    FMOD_RESULT createStream(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);
    FMOD_RESULT createDSP(FMOD_DSP_DESCRIPTION* description, DSP** dsp);
    FMOD_RESULT createDSPByType(FMOD_DSP_TYPE type, DSP** dsp);
    FMOD_RESULT createChannelGroup(const char* name, ChannelGroup** channelgroup);
    FMOD_RESULT createReverb(Reverb** reverb);
    FMOD_RESULT playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel);
    FMOD_RESULT playDSP(FMOD_CHANNELINDEX channelid, DSP* dsp, bool paused, Channel** channel);
    FMOD_RESULT getMasterChannelGroup(ChannelGroup** channelgroup);
    FMOD_RESULT getChannelsPlaying(int* channels);
    FMOD_RESULT getDSPClock(unsigned int* hi, unsigned int* lo);
    FMOD_RESULT getDSPHead(DSP** dsp);

    // Recording
    FMOD_RESULT getRecordNumDrivers(int* numdrivers);
    FMOD_RESULT getRecordDriverInfo(int id, char* name, int namelen, FMOD_GUID* guid);
    FMOD_RESULT getRecordDriverCaps(int id, FMOD_CAPS* caps, int* minfrequency, int* maxfrequency);
    FMOD_RESULT recordStart(int id, Sound* sound, bool loop);
    FMOD_RESULT recordStop(int id);
    FMOD_RESULT getRecordPosition(int id, unsigned int* position);
    FMOD_RESULT isRecording(int id, bool* recording);

    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);

    // Pull output: mixes `frames` frames (rounded up to whole DSP blocks internally, the rest kept for
    // the next call) into interleaved floats of the output channel count.
    FMOD_RESULT mixOutput(float* out, unsigned int frames);

private:
    System() = default;
    ~System() = default;
    friend struct SystemI;
};

class Sound
{
public:
    FMOD_RESULT release();
    FMOD_RESULT getSystemObject(System** system);
    FMOD_RESULT lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1, unsigned int* len2);
    FMOD_RESULT unlock(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2);
    FMOD_RESULT setDefaults(float frequency, float volume, float pan, int priority);
    FMOD_RESULT getDefaults(float* frequency, float* volume, float* pan, int* priority);
    FMOD_RESULT getLength(unsigned int* length, FMOD_TIMEUNIT lengthtype);
    FMOD_RESULT getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits);
    FMOD_RESULT getNumSubSounds(int* numsubsounds);
    FMOD_RESULT getSubSound(int index, Sound** subsound);
    FMOD_RESULT getOpenState(FMOD_OPENSTATE* openstate, unsigned int* percentbuffered, bool* starving);
    FMOD_RESULT setMode(FMOD_MODE mode);
    FMOD_RESULT getMode(FMOD_MODE* mode);
    FMOD_RESULT setLoopPoints(unsigned int loopstart, FMOD_TIMEUNIT loopstarttype, unsigned int loopend, FMOD_TIMEUNIT loopendtype);
    FMOD_RESULT getLoopPoints(unsigned int* loopstart, FMOD_TIMEUNIT loopstarttype, unsigned int* loopend, FMOD_TIMEUNIT loopendtype);
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);

private:
    Sound() = default;
    ~Sound() = default;
    friend struct SoundI;
};

class Channel
{
public:
    FMOD_RESULT getSystemObject(System** system);
    FMOD_RESULT stop();
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setFrequency(float frequency);
    FMOD_RESULT getFrequency(float* frequency);
    FMOD_RESULT setPan(float pan);
    FMOD_RESULT getPan(float* pan);
    FMOD_RESULT setDelay(FMOD_DELAYTYPE delaytype, unsigned int delayhi, unsigned int delaylo);
    FMOD_RESULT getDelay(FMOD_DELAYTYPE delaytype, unsigned int* delayhi, unsigned int* delaylo);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT getMute(bool* mute);
    FMOD_RESULT setPriority(int priority);
    FMOD_RESULT getPriority(int* priority);
    FMOD_RESULT setPosition(unsigned int position, FMOD_TIMEUNIT postype);
    FMOD_RESULT getPosition(unsigned int* position, FMOD_TIMEUNIT postype);
    FMOD_RESULT setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* prop);
    FMOD_RESULT getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* prop);
    FMOD_RESULT setChannelGroup(ChannelGroup* channelgroup);
    FMOD_RESULT getChannelGroup(ChannelGroup** channelgroup);
    FMOD_RESULT setCallback(FMOD_CHANNEL_CALLBACK callback);
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel);
    FMOD_RESULT get3DAttributes(FMOD_VECTOR* pos, FMOD_VECTOR* vel);
    FMOD_RESULT set3DMinMaxDistance(float mindistance, float maxdistance);
    FMOD_RESULT get3DMinMaxDistance(float* mindistance, float* maxdistance);
    FMOD_RESULT set3DPanLevel(float level);
    FMOD_RESULT get3DPanLevel(float* level);
    FMOD_RESULT set3DDopplerLevel(float level);
    FMOD_RESULT get3DDopplerLevel(float* level);
    FMOD_RESULT set3DSpread(float angle);
    FMOD_RESULT get3DSpread(float* angle);
    FMOD_RESULT isPlaying(bool* isplaying);
    FMOD_RESULT getCurrentSound(Sound** sound);
    FMOD_RESULT setMode(FMOD_MODE mode);
    FMOD_RESULT getMode(FMOD_MODE* mode);
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);
    FMOD_RESULT getDSPHead(DSP** dsp);

private:
    Channel() = default;
    ~Channel() = default;
    friend struct ChannelI;
};

class ChannelGroup
{
public:
    FMOD_RESULT release();
    FMOD_RESULT getSystemObject(System** system);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setPitch(float pitch);
    FMOD_RESULT getPitch(float* pitch);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT getMute(bool* mute);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT stop();
    FMOD_RESULT addGroup(ChannelGroup* group);
    FMOD_RESULT getNumGroups(int* numgroups);
    FMOD_RESULT getGroup(int index, ChannelGroup** group);
    FMOD_RESULT getParentGroup(ChannelGroup** group);
    FMOD_RESULT getDSPHead(DSP** dsp);
    FMOD_RESULT addDSP(DSP* dsp, DSPConnection** connection);
    FMOD_RESULT getName(char* name, int namelen);
    FMOD_RESULT getNumChannels(int* numchannels);
    FMOD_RESULT getChannel(int index, Channel** channel);
    // The gain of the group's sends into the reverbs, multiplied down the group tree.
    FMOD_RESULT setSendLevel(float level);
    FMOD_RESULT getSendLevel(float* level);
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);

private:
    ChannelGroup() = default;
    ~ChannelGroup() = default;
    friend struct ChannelGroupI;
};

class DSP
{
public:
    FMOD_RESULT release();
    FMOD_RESULT getSystemObject(System** system);
    FMOD_RESULT addInput(DSP* target, DSPConnection** connection);
    FMOD_RESULT disconnectFrom(DSP* target);
    FMOD_RESULT disconnectAll(bool inputs, bool outputs);
    FMOD_RESULT remove();
    FMOD_RESULT getNumInputs(int* numinputs);
    FMOD_RESULT getNumOutputs(int* numoutputs);
    FMOD_RESULT getInput(int index, DSP** input, DSPConnection** inputconnection);
    FMOD_RESULT getOutput(int index, DSP** output, DSPConnection** outputconnection);
    FMOD_RESULT setActive(bool active);
    FMOD_RESULT getActive(bool* active);
    FMOD_RESULT setBypass(bool bypass);
    FMOD_RESULT getBypass(bool* bypass);
    FMOD_RESULT reset();
    FMOD_RESULT setParameter(int index, float value);
    FMOD_RESULT getParameter(int index, float* value, char* valuestr, int valuestrlen);
    FMOD_RESULT getNumParameters(int* numparams);
    FMOD_RESULT getInfo(char* name, unsigned int* version, int* channels, int* configwidth, int* configheight);
    FMOD_RESULT getType(FMOD_DSP_TYPE* type);
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);

private:
    DSP() = default;
    ~DSP() = default;
    friend struct DSPI;
};

class DSPConnection
{
public:
    FMOD_RESULT getInput(DSP** input);
    FMOD_RESULT getOutput(DSP** output);
    FMOD_RESULT setMix(float volume);
    FMOD_RESULT getMix(float* volume);

private:
    DSPConnection() = default;
    ~DSPConnection() = default;
    friend struct ConnectionI;
};

class Reverb
{
public:
    FMOD_RESULT release();
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, float mindistance, float maxdistance);
    FMOD_RESULT get3DAttributes(FMOD_VECTOR* position, float* mindistance, float* maxdistance);
    FMOD_RESULT setProperties(const FMOD_REVERB_PROPERTIES* properties);
    FMOD_RESULT getProperties(FMOD_REVERB_PROPERTIES* properties);
    FMOD_RESULT setActive(bool active);
    FMOD_RESULT getActive(bool* active);

private:
    Reverb() = default;
    ~Reverb() = default;
    friend struct ReverbI;
};
} // namespace FMOD

// ---- Settings of this stand-in (not part of the call surface above) ----------------------------

// The clock that paces the real-time no-sound and WAV-writer outputs, in seconds; null restores the
// wall clock. The player hands in its frame clock so that a run at a fixed capture frame rate mixes
// the same samples every time.
typedef double (*FMOD_StandInClock)(void* userdata);
void FMOD_StandIn_SetOutputClock(FMOD_StandInClock clock, void* userdata);
// The file the WAV writers write (16-bit PCM at the output rate); empty or null: "fmodoutput.wav".
void FMOD_StandIn_SetWavWriterPath(const char* path);
// The output a new system starts with (FMOD_OUTPUTTYPE_AUTODETECT unless set). getNumDrivers reports
// the SDL playback devices for the autodetected output (none when SDL's audio does not start) and one
// driver for any other output.
void FMOD_StandIn_SetDefaultOutput(FMOD_OUTPUTTYPE output);
// The speaker mode the output driver reports as its control-panel setting (2, stereo, by default).
void FMOD_StandIn_SetDriverSpeakerMode(FMOD_SPEAKERMODE mode);
// Makes the next `count` calls of the named System call (for example "init", "setSpeakerMode",
// "setSoftwareFormat", "getNumDrivers", "createSound", "playSound") fail with the result, so that
// tests reach the fallbacks; count 0 clears the entry. FMOD_StandIn_ClearInjectedFailures clears all.
void FMOD_StandIn_InjectFailure(const char* call, FMOD_RESULT result, int count);
void FMOD_StandIn_ClearInjectedFailures();

// Recording drivers of the test driver: each has a name and capability bits; their input is whatever
// FMOD_StandIn_PushRecordSamples hands in (mono floats), consumed as the DSP clock advances. With no
// test drivers, the SDL capture devices are the recording drivers.
void FMOD_StandIn_SetTestRecordDrivers(int count, const char* const* names, const FMOD_CAPS* caps);
void FMOD_StandIn_PushRecordSamples(int driver, const float* samples, unsigned int count);
