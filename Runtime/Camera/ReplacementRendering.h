#pragma once
// Scene renders into a camera's depth textures: depth only (each opaque object's "SHADOWCASTER"
// pass) and with a replacement shader whose subshader is chosen by tag. Each over the visible
// objects of a cull or over an existing render queue list.

#include <string>

#include "Runtime/Camera/RenderLoop.h"

struct CullingOutput;
class Shader;

void RenderSceneWithReplacement(const CullingOutput& output, Shader* replacement, const std::string& tagName);
void RenderListWithReplacement(const RenderQueueList& list, Shader* replacement, const std::string& tagName);
// replacement and tag: the culling output's replacement info (null and -1 for none).
void RenderSceneDepthOnly(const CullingOutput& output, Shader* replacement, int replacementTag);
void RenderListDepthOnly(const RenderQueueList& list, Shader* replacement, int replacementTag);
