// audio-bank: writes and lists the sound banks the audio engine opens as sub-sounds.
//   audio-bank write OUT.bank FILE...   every file (WAV, Ogg, MP3, IT/XM/S3M/MOD) becomes a sub-sound,
//                                       named after the file, in the order given
//   audio-bank list BANK                prints "index name size" per sub-sound
#include <cstdio>
#include <cstring>
#include <string>

#include "Tools/AudioBank/AudioEncoders.h"

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "write") == 0)
    {
        std::vector<AudioBank::BankEntry> entries;
        for (int i = 3; i < argc; ++i)
        {
            AudioBank::BankEntry e;
            std::string path = argv[i];
            size_t slash = path.find_last_of('/');
            e.name = slash == std::string::npos ? path : path.substr(slash + 1);
            if (!AudioBank::ReadFile(path, e.data))
            {
                std::fprintf(stderr, "audio-bank: cannot read %s\n", argv[i]);
                return 1;
            }
            entries.push_back(std::move(e));
        }
        if (!AudioBank::WriteFile(argv[2], AudioBank::WriteBank(entries)))
        {
            std::fprintf(stderr, "audio-bank: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "list") == 0)
    {
        AudioBank::Bytes bytes;
        std::vector<AudioBank::BankEntry> entries;
        if (!AudioBank::ReadFile(argv[2], bytes) || !AudioBank::ReadBank(bytes, entries))
        {
            std::fprintf(stderr, "audio-bank: %s is not a sound bank\n", argv[2]);
            return 1;
        }
        for (size_t i = 0; i < entries.size(); ++i)
            std::printf("%zu %s %zu\n", i, entries[i].name.c_str(), entries[i].data.size());
        return 0;
    }
    std::fprintf(stderr, "usage: audio-bank write OUT.bank FILE... | audio-bank list BANK\n");
    return 2;
}
