#pragma once
// Albedo and emission of a radiosity system, rendered on the GPU: every renderer of the system is
// drawn with its material's meta pass into a target laid out in the system's lightmap space, read
// back, filled chart by chart and reduced to the albedo size.

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Vector4.h"

class Object;
class Material;
class MeshRenderer;
class Light;
struct ChartMap;
namespace Geo
{
struct GeoGuid;
}

// One renderer of the system: its lightmap rectangle in albedo space and, for a terrain, the chunk.
struct GIRendererRecord
{
    int32_t instanceID = 0;
    Vector4f lightmapST{1, 1, 0, 0};
    Vector4f terrainST{1, 1, 0, 0};
};

// A terrain chunk's lightmap scale-offset s with the terrain's realtime lightmap scale-offset c
// inside its chunk grid folded in: (s.x c.x, s.y c.y, s.z + s.x c.z, s.w + s.y c.w).
Vector4f ApplyTerrainChunkDynamicUVST(const Vector4f& lightmapST, const Vector4f& chunkDynamicUVST);

enum GIMetaFlags : uint32_t
{
    kGIMetaAlbedo = 1,
    kGIMetaRealtimeEmissive = 2,
    kGIMetaBakedEmissive = 4,
    kGIMetaBakedUVs = 8,
};

// Albedo mode; false without a graphics device (or with the null device), without a temporary render
// texture or when the read-back fails. The destination receives (W >> r) x (H >> r) RGBA8 texels.
bool RenderGIAlbedo(int width, int height, const GIRendererRecord* records, size_t recordCount, uint8_t* destination,
                    int reductionSteps, int fillPasses, uint32_t metaFlags, bool postProcess, const ChartMap* chartMap);
// Emission mode (the caller has checked the device with the albedo render).
bool RenderGIEmission(int width, int height, const GIRendererRecord* records, size_t recordCount, uint8_t* destination,
                      int reductionSteps, int fillPasses, uint32_t metaFlags, bool postProcess, const ChartMap* chartMap);

// Fills the empty texels (alpha 0) of a W x H RGBA8 image from their 3 x 3 neighbourhood, counting
// only neighbours of the same chart when a chart map of that size is given.
void FillGIImagePass(const uint8_t* source, uint8_t* destination, int width, int height, const ChartMap* chartMap);
// Halves the image in place: each output texel is the mean of a 2 x 2 block (sum >> 2).
void ReduceGIImage2x2(uint8_t* texels, int width, int height);
// Fill passes then reductions, into the destination; or a plain copy when post-processing is off.
void PostProcessGIImage(const uint8_t* image, int width, int height, uint8_t* destination, int reductionSteps,
                        int fillPasses, const ChartMap* chartMap, bool postProcess);

// Loaded objects by instance ID, never loading; the typed forms answer null unless the class is exact.
Object* FindObjectNoLoad(int32_t instanceID);
MeshRenderer* FindMeshRenderer(int32_t instanceID);
Object* FindTerrain(int32_t instanceID);
Light* FindLight(int32_t instanceID);

// The last pass of the active sub-shader whose light mode is "Meta", or -1.
int GetMetaPassIndex(const Material& material);
bool IsRealtimeEmissive(const Material& material);
bool IsBakedEmissive(const Material& material);

// Renders the albedo and emission of the system with that kit GUID into its repository buffers.
bool RenderSystemAlbedoAndEmission(const Geo::GeoGuid& system, bool includeBakedEmissive);

// The global inputs the meta passes read (for tests: what the last render set).
struct GIMetaInputs
{
    Vector4f vertexControl;
    Vector4f fragmentControl;
    float oneOverOutputBoost = 1.0f;
    float maxOutputValue = 0.97f;
    float useLinearSpace = 0.0f;
};
GIMetaInputs ComputeGIMetaInputs(uint32_t metaFlags, bool albedoMode);
