#pragma once
// Encoders for audio content and test fixtures: 16-bit WAV (and 8-, 24-bit and float WAV), Ogg Vorbis
// and MP3 from interleaved float samples, and the sound bank that the audio engine opens as sub-sounds.

#include <cstdint>
#include <string>
#include <vector>

namespace AudioBank
{
typedef std::vector<unsigned char> Bytes;

// bits: 8, 16, 24 or 32 (32 = IEEE float). Samples are interleaved, -1..1 (clamped).
Bytes EncodeWav(const std::vector<float>& samples, int channels, int frequency, int bits = 16);
// Variable bit rate at the given quality (-0.1 .. 1.0); the serial number is fixed so that the output is
// the same every run.
Bytes EncodeOgg(const std::vector<float>& samples, int channels, int frequency, float quality = 0.4f);
// Constant bit rate MPEG-1/2 layer III.
Bytes EncodeMp3(const std::vector<float>& samples, int channels, int frequency, int kbps = 128);

struct BankEntry
{
    std::string name;
    Bytes data; // a whole encoded sound
};
Bytes WriteBank(const std::vector<BankEntry>& entries);
// False for data that is not a bank (or is damaged).
bool ReadBank(const Bytes& bank, std::vector<BankEntry>& entries);

// A test tone: amplitude * sin(2 pi f t) on every channel (channel c shifted by c * 90 degrees).
std::vector<float> Tone(int channels, int frequency, int frames, float hz, float amplitude);

bool WriteFile(const std::string& path, const Bytes& bytes);
bool ReadFile(const std::string& path, Bytes& bytes);
} // namespace AudioBank
