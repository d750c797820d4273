// zorvo-make-game-sample: the game's sample content for a headless run against the test game server.
//
//   zorvo-make-game-sample DATA CONTENT SERVER [EDITION [FOLDER]]
//
// DATA becomes the player's data folder: "mainData" with the global managers, a first scene whose
// object "GameEntry" carries the game's entry behaviour, the packaged bundle catalogue (enciphered)
// and the game's settings file. The settings name SERVER (HOST:PORT of the resource server) and the
// EDITION key (default "CN"); they switch on asset bundles and the demonstration run: quick start as
// soon as the login window opens, and quitting once the first map is ready. CONTENT is the resource
// server's folder (the test game server's --content folder); the bundle the catalogue names is
// written into its edition folder FOLDER (default "cn"), so start-up downloads it.

#include "Tools/GameSample/GameSample.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 6)
    {
        std::fprintf(stderr, "usage: %s DATA CONTENT SERVER [EDITION [FOLDER]]\n", argv[0]);
        return 1;
    }
    GameSampleOptions options;
    options.dataFolder = argv[1];
    options.contentFolder = argv[2];
    options.serverAddress = argv[3];
    if (argc > 4)
        options.editionKey = argv[4];
    if (argc > 5)
        options.editionFolder = argv[5];
    std::string error;
    if (!WriteGameSample(options, &error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("game sample in %s, bundle in %s/%s\n", options.dataFolder.c_str(), options.contentFolder.c_str(),
                options.editionFolder.c_str());
    return 0;
}
