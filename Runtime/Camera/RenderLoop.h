#pragma once
// The render loop of a camera: turns the culling output into an opaque and a transparent render
// queue list, runs the chosen render path over the opaque list, draws the skybox, then the
// transparent list. The records here are shared by every render path.

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"

class Camera;
class Material;
class RenderTexture;
class Shader;
struct CullingOutput;
struct VisibleObject;
namespace Quillon
{
class Pass;
class PropertySheet;
struct ChannelAssigns;
struct GlobalShaderProperties;
}

enum
{
    kQueueOpaqueLast = 2500,
    kQueueTransparentFirst = 2501,
    kQueueLast = 5000,
    kBuiltinTargetSlotCount = 15,
    kSubShaderIndexMask = 0x7FFF,
    kSubShaderMirroredBit = 0x8000,
};

// Pass LightMode kinds.
enum ShaderPassType
{
    kPassAlways = 0,
    kPassVertex = 1,
    kPassVertexLM = 2,
    kPassVertexLMRGBM = 3,
    kPassForwardBase = 4,
    kPassForwardAdd = 5,
    kPassPrePassBase = 6,
    kPassPrePassFinal = 7,
    kPassShadowCaster = 8,
    kPassShadowCollector = 9,
    kPassDeferred = 10,
    kPassMeta = 11,
};

struct RenderQueueEntry
{
    Material* material;
    int16_t queue;
    uint16_t subMesh;
    uint16_t subShader;  // bits 0-14 the subshader (all ones: unresolved), bit 15 mirrored
    uint16_t materialIndex;
    uint32_t lightmapIndices;
    int32_t staticBatchIndex;
    float sortDistance;
    float viewDepth;
    const VisibleObject* visibleObject;
    Shader* shader;
    uint16_t rendererSortValue;
    uint32_t sortingLayerKey;

    int GetSubShaderIndex() const
    {
        const int index = subShader & kSubShaderIndexMask;
        return index == kSubShaderIndexMask ? -1 : index;
    }
    void SetSubShaderIndex(int index) { subShader = uint16_t((subShader & kSubShaderMirroredBit) | (uint32_t(index) & kSubShaderIndexMask)); }
    bool IsMirrored() const { return (subShader & kSubShaderMirroredBit) != 0; }
};

typedef dynamic_array<RenderQueueEntry> RenderQueueList;

struct RenderQueueRange
{
    int first = 0;
    int last = kQueueLast;
};

// Arrays the render paths keep between frames (RenderPaths.cpp).
struct RenderPathScratch;
class ImageFilters;
void DestroyRenderPathScratch(RenderPathScratch* scratch);

struct RenderLoopContext
{
    Camera* camera = nullptr;
    CullingOutput* cullingOutput = nullptr;
    Matrix4x4f viewMatrix = Matrix4x4f(Matrix4x4f::kIdentity);
    Rectf targetRect;
    Vector3f cameraPosition = Vector3f(0, 0, 0);
    bool orthographicSorting = false;
    RenderQueueRange queueRange;
    RenderLoopContext* builtinTargetOwner = this;
    RenderQueueList opaque;
    RenderQueueList transparent;
    RenderTexture* builtinTargets[kBuiltinTargetSlotCount] = {};
    RenderPathScratch* scratch = nullptr;
    ImageFilters* imageEffects = nullptr;

    ImageFilters& GetImageEffects() { return *imageEffects; }
    void PrepareForCamera();
    void SetBuiltinTarget(int slot, RenderTexture* texture);
    RenderTexture* GetBuiltinTarget(int slot);
    void ReleaseBuiltinTargets();
};

RenderLoopContext* CreateRenderLoopContext(Camera* camera);
void DestroyRenderLoopContext(RenderLoopContext* context);

// Builds the two lists from the culling output and runs the path over them.
void RunRenderLoop(RenderLoopContext& context, int renderingPath, CullingOutput& output);
// The image-effect step after the opaque queue (opaqueOnly) or at the end of the camera's render: the
// camera's command buffers before and after the chain of its opaque or final image filters.
void RunImageEffectsStep(RenderLoopContext& context, RenderTexture* target, bool opaqueOnly);
void BuildRenderQueueLists(RenderLoopContext& context, CullingOutput& output);

// Which subshader of the replacement shader draws an object's shader; -1 when none.
int ReplacementSubshaderIndex(Shader* shader, Shader* replacement, int tagID, int materialTagValue);

// The render paths. opaque picks the opaque sort and the opaque command-buffer events; clear clears
// the camera target first.
void RenderForwardPath(RenderLoopContext& context, RenderQueueList& list, bool opaque, bool leftovers, bool clear);
void RenderVertexLitPath(RenderLoopContext& context, RenderQueueList& list, bool opaque, bool clear);

// Sets a pass of a material with the global shader state and writes the device values, the values of
// the renderer's own property block (when given) over the material's; the keywords (when given) are
// added to the global and material ones for this pass, choosing its variant. The vertex channels of
// the pass, or null when the pass was skipped.
class MaterialPropertyBlock;
struct ShaderKeywordSet;
// The material's values with a property block written over them (floats, vectors, matrices and
// textures by texture id), in a sheet reused by the next call.
const Quillon::PropertySheet* MaterialSheetWithPropertyBlock(const Quillon::PropertySheet* material, const MaterialPropertyBlock& block);
const Quillon::ChannelAssigns* SetMaterialPass(Material& material, Shader* shader, Quillon::Pass* pass,
                                               const MaterialPropertyBlock* block = nullptr,
                                               const ShaderKeywordSet* keywords = nullptr);
