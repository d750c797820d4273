#pragma once
// The process-wide registry of tag names and values (case-insensitive, dense ids), and the start-up
// and shut-down of the shader-language module.

namespace Quillon
{
enum ShaderTagIDs
{
    kTagLightMode = 0,
    kTagShadowCaster = 1,
    kTagShadowCollector = 2,
    kTagVertex = 3,
    kTagVertexLM = 4,
    kTagVertexLMRGBM = 5,
    kTagTrue = 6,
    kTagQueue = 7,
    kTagRequireOptions = 8,
    kTagForceNoShadowCasting = 9,
    kTagIgnoreProjector = 10,
    kTagShadowSupport = 11,
};

int GetShaderTagID(const char* name);
// The string a tag id was first registered with; "" for an unknown id.
const char* GetShaderTagName(int id);

// Creates the keyword and tag registries and the parser state stack; the cleanup frees them.
void InitQuillon();
void CleanupQuillon();
}
