#pragma once
// Short movies for tests, samples and benchmarks: every frame one solid colour chosen per frame, or
// pixels of the caller's.

#include <cstdint>
#include <functional>
#include <string>

struct MovieOptions
{
    int width = 64;
    int height = 32;
    int framesPerSecond = 10;
    int frameCount = 10;
    // Colour of a frame as 0xRRGGBB; by default red, green, blue, white, repeated.
    std::function<uint32_t(int frame)> colorOfFrame;
    // When set, fills a frame's RGB pixels (rows top first) instead of the solid colour.
    std::function<void(int frame, uint8_t* rgb, int width, int height)> fillFrame;
    // When above 0, a mono 16-bit PCM track of a square wave of this frequency and amplitude 8000
    // for the movie's length (the container must hold PCM: .mkv or .mov).
    int audioToneHz = 0;
    int audioRate = 44100;
};

// Writes an MPEG-4 movie (the container follows the file's extension: .mp4, .mov, .avi, .mkv).
// Answers false with the reason in error.
bool WriteSolidColorMovie(const std::string& path, const MovieOptions& options, std::string& error);
uint32_t DefaultMovieColor(int frame);
