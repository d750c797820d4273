#pragma once
// Drawing a run of render nodes that share one applied material pass: consecutive nodes of one static
// batch go out as one draw of several ranges, small meshes are merged into one dynamic batch whose
// vertices are transformed on the CPU, and the rest are drawn one by one.

#include <cstdint>

class BaseRenderer;
class Mesh;
class MaterialPropertyBlock;
struct BatchItem;
struct MeshBuffers;
namespace Quillon
{
struct ChannelAssigns;
}

// What a node's renderer draws: its mesh, the static-batch key (the mesh's instance ID when the
// renderer is part of a static batch, else 0) and an optional mesh of additional vertex streams.
struct RendererDrawData
{
    Mesh* mesh = nullptr;
    int staticBatchKey = 0;
    Mesh* additionalStreams = nullptr;
};

// Asks a renderer for its draw data; the renderer kind that draws runs supplies it.
typedef void (*RendererDrawDataQuery)(BaseRenderer& renderer, RendererDrawData& out);

// Limits of the batches.
constexpr uint32_t kDynamicBatchMaxMeshVertices = 300;
constexpr uint32_t kDynamicBatchMaxMeshAttributes = 900;
constexpr uint32_t kDynamicBatchMaxVertices = 65535;
constexpr uint32_t kDynamicBatchMaxIndices = 32000;
constexpr uint32_t kDynamicBatchMaxMeshIndices = 31999;
constexpr uint32_t kStaticBatchMaxIndices = 49152;

// The size test of a mesh for dynamic batching with the given channel mask.
bool CanDynamicBatchMesh(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount);

// The texture-channel bits of a source-channel mask (colour and texture coordinates 0-3) widened to
// a contiguous range: what a dynamic batch copies as one block.
uint32_t WidenBatchChannelMask(uint32_t channelMask);

// Draws the nodes, all of one static batch sharing the draw buffers, with one device draw of several
// ranges.
void DrawStaticBatchGroup(const BatchItem* nodes, int count, const RendererDrawData* data, const MeshBuffers& buffers,
                          const Quillon::ChannelAssigns& channels);

// Draws the run with the channel bindings of the applied pass.
void DrawRenderNodeRun(const BatchItem* nodes, int count, const Quillon::ChannelAssigns& channels, bool dynamicBatching,
                       RendererDrawDataQuery query);
