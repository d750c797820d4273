#pragma once
// The display surface of a Metal display: the layer's settings, the offscreen, multisample, depth
// and stencil textures, the engine surfaces that wrap them, and one drawable per frame.

#include <memory>

#include "Classes/Zorvo/GlesHelper.h"

namespace mtl
{
class CommandQueue;
class Device;
class Drawable;
class Layer;
class Texture;
}

struct ZorvoDisplaySurfaceMTL : ZorvoDisplaySurfaceBase
{
    mtl::Layer* layer = nullptr;
    mtl::Device* device = nullptr;
    std::shared_ptr<mtl::CommandQueue> commandQueue;
    std::shared_ptr<mtl::Drawable> drawable;
    std::shared_ptr<mtl::Texture> systemColorTexture;
    std::shared_ptr<mtl::Texture> targetColorRT;
    std::shared_ptr<mtl::Texture> targetAAColorRT;
    std::shared_ptr<mtl::Texture> depthTexture;
    std::shared_ptr<mtl::Texture> stencilTexture;
    uint32_t colorFormat = 0;
    uint32_t depthFormat = 0;
};

void CreateSystemRenderingSurfaceMTL(ZorvoDisplaySurfaceMTL* surface);
void BuildSystemBuffersMTL(ZorvoDisplaySurfaceMTL* surface);
void ReleaseSystemBuffersMTL(ZorvoDisplaySurfaceMTL* surface);
void BuildTargetBuffersMTL(ZorvoDisplaySurfaceMTL* surface);
void ReleaseTargetBuffersMTL(ZorvoDisplaySurfaceMTL* surface);
void BuildDepthBufferMTL(ZorvoDisplaySurfaceMTL* surface);
void ReleaseDepthBufferMTL(ZorvoDisplaySurfaceMTL* surface);
void BuildEngineSurfacesMTL(ZorvoDisplaySurfaceMTL* surface);
void ReleaseEngineSurfacesMTL(ZorvoDisplaySurfaceMTL* surface);
void StartFrameRenderingMTL(ZorvoDisplaySurfaceMTL* surface);
void EndFrameRenderingMTL(ZorvoDisplaySurfaceMTL* surface);
void PreparePresentMTL(ZorvoDisplaySurfaceMTL* surface);
void PresentMTL(ZorvoDisplaySurfaceMTL* surface);
