#pragma once
// The final blit: the shell shows an off-screen image on the drawable by drawing it as a full-screen
// quad with a small built-in program. One blit state per process, owned by the shell's present path.

#include <cstdint>
#include <memory>

#include "Runtime/Graphics/GfxDeviceTypes.h"

class GfxDeviceMetal;
struct RenderSurfaceMTL;
namespace mtl
{
class Buffer;
class Function;
class Library;
class RenderPipelineState;
class Texture;
}

struct FinalBlitMTL
{
    std::shared_ptr<mtl::Library> library;
    std::shared_ptr<mtl::Function> vertexFunction;
    std::shared_ptr<mtl::Function> fragmentFunction;
    std::shared_ptr<mtl::Buffer> vertices;
    std::shared_ptr<mtl::Buffer> indices;
    std::shared_ptr<mtl::RenderPipelineState> pipeline;
    // The destination of the last preparation (its texture's pixel format decides the pipeline).
    std::shared_ptr<mtl::Texture> destination;
    bool made = false;
};

// The blit program's Metal shading-language source ("vprog" and "fshader").
extern const char* const kFinalBlitSourceMTL;

// Makes the library, buffers and, when the destination's pixel format changed, the pipeline; remembers
// the destination. Answers whether the vertex function exists.
bool PrepareFinalBlitMTL(FinalBlitMTL& blit, GfxDeviceMetal& device, const RenderSurfaceMTL& destination);
// Draws the texture registered under the id over the whole destination in a pass of its own.
void DrawFinalBlitMTL(FinalBlitMTL& blit, GfxDeviceMetal& device, TextureID texture);
