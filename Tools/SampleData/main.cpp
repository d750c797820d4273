// zorvo-make-sample-data --list: the showcase scenes' names, one a line, in their tour order.
// zorvo-make-sample-data <folder> [SCENE...]: writes the data folder of each showcase scene named (every
// scene when none is), <folder>/<scene>/Data, for the player (which finds the engine's built-in resources
// in a folder called Data).

#include <cstdio>
#include <string>
#include <vector>

#include "Tools/SampleData/SampleScenes.h"

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s --list | <folder> [scene...]\n", argv[0]);
        return 1;
    }
    if (std::string(argv[1]) == "--list")
    {
        for (const std::string& scene : SampleSceneNames())
            std::printf("%s\n", scene.c_str());
        return 0;
    }
    std::vector<std::string> scenes(argv + 2, argv + argc);
    if (scenes.empty())
        scenes = SampleSceneNames();
    for (const std::string& scene : scenes)
    {
        std::string error;
        if (!WriteSampleSceneFolder(std::string(argv[1]) + "/" + scene + "/Data", scene, &error))
        {
            std::fprintf(stderr, "%s: %s\n", scene.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
