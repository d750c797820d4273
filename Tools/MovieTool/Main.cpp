// movie-tool OUT [--size WxH] [--fps N] [--frames N] [--tone HZ]
// Writes a movie of solid-colour frames: red, green, blue, white, repeated; with --tone, a square
// wave on a PCM sound track (the container must take PCM: .mkv or .mov).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Tools/MovieTool/MovieWriter.h"

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: movie-tool OUT.mp4 [--size WxH] [--fps N] [--frames N]\n"
                             "       movie-tool OUT.mkv|OUT.mov [--size WxH] [--fps N] [--frames N] --tone HZ\n");
        return 2;
    }
    MovieOptions options;
    for (int i = 2; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--size") == 0)
            std::sscanf(argv[i + 1], "%dx%d", &options.width, &options.height);
        else if (std::strcmp(argv[i], "--fps") == 0)
            options.framesPerSecond = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--frames") == 0)
            options.frameCount = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--tone") == 0)
            options.audioToneHz = std::atoi(argv[i + 1]);
        else
        {
            std::fprintf(stderr, "movie-tool: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::string error;
    if (!WriteSolidColorMovie(argv[1], options, error))
    {
        std::fprintf(stderr, "movie-tool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
