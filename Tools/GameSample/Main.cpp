// zorvo-make-game-sample: the game's sample content for a headless run against the test game server.
//
//   zorvo-make-game-sample [--device DEVICE] [--quit-after SECONDS] [--from MADE] DATA CONTENT SERVER [EDITION [FOLDER]]
//
// DATA becomes the player's data folder: "mainData" with the global managers, a first scene whose
// object "GameEntry" carries the game's entry behaviour, the packaged bundle catalogue (enciphered)
// and the game's settings file. The settings name SERVER (HOST:PORT of the resource server) and the
// EDITION key (default "CN"); they switch on asset bundles. CONTENT is the resource
// server's folder (the test game server's --content folder); the bundle the catalogue names is
// written into its edition folder FOLDER (default "cn"), so start-up downloads it, together with the
// patch list, the full version list and their LZ4 packs. DEVICE, when given, is the device's
// persistent data folder: it gets the version list of an earlier install, one file behind the patch
// list, so that start-up's patch pass downloads that file (without it start-up runs the full pass).
// SECONDS (default 600) is the longest a headless run plays before the sample scene quits the
// player. The player plays the sample's walk with -walk (Tools/GameSample/walk/walks).
// MADE, when given, is a folder holding a sample this program made before with the same edition (its
// Data, Content and Device folders: `--device MADE/Device MADE/Data MADE/Content ADDRESS`): its
// bundles, lists, packs and device seed are copied instead of built again, and only the data folder's
// own files (the quit time's scene, the server's address) are written.

#include "Tools/GameSample/GameSample.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    GameSampleOptions options;
    std::string made;
    const char* program = argv[0];
    for (;;)
    {
        if (argc > 2 && std::string(argv[1]) == "--device")
            options.deviceFolder = argv[2];
        else if (argc > 2 && std::string(argv[1]) == "--from")
            made = argv[2];
        else if (argc > 2 && std::string(argv[1]) == "--quit-after")
        {
            char* end = nullptr;
            const double seconds = std::strtod(argv[2], &end);
            if (end == argv[2] || *end != '\0' || !(seconds > 0.0) || seconds > 86400.0)
            {
                std::fprintf(stderr, "%s: --quit-after takes a number of seconds above 0 and at most 86400, not \"%s\"\n", program, argv[2]);
                return 1;
            }
            options.quitAfterSeconds = static_cast<float>(seconds);
        }
        else
            break;
        argv += 2;
        argc -= 2;
    }
    if (argc < 4 || argc > 6)
    {
        std::fprintf(stderr, "usage: %s [--device DEVICE] [--quit-after SECONDS] [--from MADE] DATA CONTENT SERVER [EDITION [FOLDER]]\n",
                     program);
        return 1;
    }
    options.dataFolder = argv[1];
    options.contentFolder = argv[2];
    options.serverAddress = argv[3];
    if (argc > 4)
        options.editionKey = argv[4];
    if (argc > 5)
        options.editionFolder = argv[5];
    std::string error;
    if (!(made.empty() ? WriteGameSample(options, &error) : WriteGameSampleFrom(options, made, &error)))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("game sample in %s, bundle in %s/%s\n", options.dataFolder.c_str(), options.contentFolder.c_str(),
                options.editionFolder.c_str());
    return 0;
}
