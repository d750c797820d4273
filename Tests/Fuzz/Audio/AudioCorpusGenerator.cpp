// Writes seeds for AudioResourceFuzzer into a folder: short tones as WAV (8, 16, 24 and 32 bits,
// mono and stereo), Ogg Vorbis and MP3, each behind the harness's selector byte.
#include <cstdio>
#include <string>

#include "Tools/AudioBank/AudioEncoders.h"
#include "Tests/Fuzz/SeedFiles.h"

int main(int argc, char** argv)
{
    const std::string folder = SeedFiles::FolderArgument(argc, argv);
    if (folder.empty())
        return 2;
    bool ok = true;
    auto write = [&](const std::string& name, unsigned char selector, const AudioBank::Bytes& file) {
        AudioBank::Bytes seed;
        seed.push_back(selector);
        seed.insert(seed.end(), file.begin(), file.end());
        ok = AudioBank::WriteFile(folder + "/" + name, seed) && ok;
    };
    for (int channels : {1, 2})
    {
        const std::vector<float> tone = AudioBank::Tone(channels, 22050, 2205, 440.0f, 0.5f);
        const std::string c = std::to_string(channels);
        for (int bits : {8, 16, 24, 32})
            write("wav" + std::to_string(bits) + "-" + c, 0, AudioBank::EncodeWav(tone, channels, 22050, bits));
        write("ogg-" + c, 1, AudioBank::EncodeOgg(tone, channels, 22050));
        write("mp3-" + c, 2, AudioBank::EncodeMp3(tone, channels, 22050));
    }
    if (!ok)
    {
        std::fprintf(stderr, "could not write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
