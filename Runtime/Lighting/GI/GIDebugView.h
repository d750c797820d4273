#pragma once
// Inspecting realtime GI: one GI texture of one radiosity system drawn over a camera's image, with the
// selected renderer's lightmap UV layout in wireframe over it and its bounding box in the scene. The
// settings object is made at GI module start-up; nothing here selects an object, so by default
// (object ID 0) nothing is drawn.

#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialization/Hash128.h"

class Object;
class Texture2D;
struct AABB;

struct GIDebugVisualisationSettings
{
    int32_t objectInstanceID = 0;
    int32_t textureType = 3;
    Hash128 systemHash;
    Hash128 textureKey;
    int32_t debugTextureID = 0; // the held texture, by instance ID (0: none)
    int32_t filterMode = 0;
    bool cycling = false;
    bool paused = false;
    int32_t cycleIndex = 0;
    float cycleInterval = 2.0f;
    double nextSwitchTime = 0.0;
};

bool GIDebugVisualisationExists();
GIDebugVisualisationSettings* GetGIDebugVisualisation();
// Module start-up and shutdown (the held debug texture is destroyed with the settings).
void CreateGIDebugVisualisation();
void DestroyGIDebugVisualisation();

// The per-render entry point (after a camera rendered).
void RenderGIDebugView(GIDebugVisualisationSettings& settings);
// Draws the texture (type per the GI texture types) over the current target at scale s (0: own size),
// with a border and, for a renderer or terrain, its lightmap UVs (UV mode 0 baked, 1 realtime).
void DrawGIDebugTexture(Texture2D* texture, int uvMode, Object* object, int textureType, float scale);
// The box outline (grown by 1 %) in world space.
void DrawWireBounds(const Vector3f& centre, const Vector3f& extent);

// Pieces of the drawing, for tests.
struct GIDebugOverlayLayout
{
    int x, y, width, height;                   // the texture's viewport
    int borderX, borderY, borderWidth, borderHeight;
    bool ownSize;                              // drawn at the texture's own size (second border colour)
};
GIDebugOverlayLayout ComputeGIDebugOverlayLayout(int textureWidth, int textureHeight, int screenWidth, int screenHeight, float scale);
// "_Decode_HDR" and "_ConvertToLinearSpace" of the TextureUV material for a texture type.
Vector4f GetGIDebugDecodeHDR(int textureType);
float GetGIDebugConvertToLinear(int textureType, int colorSpace);
// The selection index after advancing by `step` among n entries (n > 0).
int AdvanceGIDebugCycleIndex(int cycleIndex, int step, int n);
// The entries the selection cycles through: (renderer instance ID, input system hash) of the GI scene
// mapping in order, one per terrain (the first chunk renderer of its group).
std::vector<std::pair<int32_t, Hash128>> CollectGIDebugEntries();
// Advances the selection by `step` (nothing without entries).
void AdvanceGIDebugSelection(GIDebugVisualisationSettings& settings, int step);
