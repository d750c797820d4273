#pragma once
// The recorded device command stream shared by the threaded client (writer) and the render thread
// (reader): command ids and the fixed payload blocks that follow them.
//
// Stream rules both sides apply:
//  - an id is a 4-byte word at a 4-aligned position; every write advances the position by a multiple
//    of 4;
//  - an 8-aligned item (a pointer, a 64-bit value or a block starting with one) starts at the position
//    rounded up to 8; the skipped 4 bytes are left unwritten;
//  - padding inside a block is not written and carries no meaning;
//  - strings are written with their zero terminator, padded to a multiple of 4 (at least 4 bytes);
//  - streamed data is a 4-byte total size, then per chunk of at most kStreamChunkSize bytes the chunk
//    padded to 4 followed by the marker word kStreamChunkMarker.
// All values are in native (little-endian) byte order.

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"

static_assert(sizeof(void*) == 8, "the command stream stores pointers as 8-byte items");

enum GfxCommand : uint32_t
{
    kGfxCmd_InvalidateState = 10001,
    // 10002 reserved
    kGfxCmd_SetDeviceFlagsWord = 10003,
    kGfxCmd_Clear = 10004,
    kGfxCmd_SetUserBackfaceMode = 10005,
    kGfxCmd_SetForceCullMode = 10006,
    kGfxCmd_SetInvertProjectionMatrix = 10007,
    kGfxCmd_BlendBarrier = 10008,
    kGfxCmd_CreateBlendState = 10009,
    kGfxCmd_CreateDepthState = 10010,
    kGfxCmd_CreateStencilState = 10011,
    kGfxCmd_CreateRasterState = 10012,
    kGfxCmd_SetBlendState = 10013,
    kGfxCmd_SetDepthState = 10014,
    kGfxCmd_SetStencilState = 10015,
    kGfxCmd_SetRasterState = 10016,
    kGfxCmd_SetSRGBWrite = 10017,
    kGfxCmd_SetWorldMatrix = 10018,
    kGfxCmd_SetViewMatrix = 10019,
    kGfxCmd_SetProjectionMatrix = 10020,
    kGfxCmd_SetLODFade = 10021,
    kGfxCmd_SetInvertWinding = 10022,
    kGfxCmd_SetViewport = 10023,
    kGfxCmd_SetScissorRect = 10024,
    kGfxCmd_DisableScissor = 10025,
    kGfxCmd_SetTextures = 10026,
    kGfxCmd_SetTextureParams = 10027,
    kGfxCmd_SetShaderPropertyBlock = 10028,
    kGfxCmd_CreateGpuProgram = 10029,
    kGfxCmd_SetShadersMainThread = 10030,
    kGfxCmd_DestroySubProgram = 10031,
    kGfxCmd_RegisterConstantBuffer = 10032,
    kGfxCmd_SyncAllGeometryJobs = 10033,
    kGfxCmd_WaitOnGeometryJob = 10034,
    kGfxCmd_ScheduleGeometryJobs = 10035,
    kGfxCmd_ScheduleDynamicGeometryJobs = 10036,
    kGfxCmd_BeginDynamicBatching = 10037,
    kGfxCmd_AddBatchingStats = 10038,
    kGfxCmd_DynamicBatchMesh = 10039,
    kGfxCmd_DynamicBatchBillboards = 10040,
    kGfxCmd_DynamicBatchSpriteMesh = 10041,
    kGfxCmd_EndDynamicBatching = 10042,
    kGfxCmd_AddDrawCallStats = 10043,
    kGfxCmd_AddSetPassCallStats = 10044,
    kGfxCmd_ReleaseSharedMeshData = 10045,
    kGfxCmd_ReleaseSharedTextureData = 10046,
    kGfxCmd_ReleaseAsyncCommandArg = 10047,
    kGfxCmd_CreateGPUSkinPoseBuffer = 10048,
    kGfxCmd_DeleteGPUSkinPoseBuffer = 10049,
    kGfxCmd_UpdateSkinPoseBuffer = 10050,
    kGfxCmd_SkinOnGPU = 10051,
    kGfxCmd_CreateRenderColorSurface = 10052,
    kGfxCmd_CreateRenderDepthSurface = 10053,
    kGfxCmd_DestroyRenderSurface = 10054,
    kGfxCmd_DiscardContents = 10055,
    kGfxCmd_SetRenderTargets = 10056,
    kGfxCmd_ResolveColorSurface = 10057,
    kGfxCmd_ResolveDepthIntoTexture = 10058,
    kGfxCmd_SetRenderSurfaceFlags = 10059,
    kGfxCmd_RegisterNativeTexture = 10060,
    kGfxCmd_UnregisterNativeTexture = 10061,
    kGfxCmd_UploadTexture2D = 10062,
    kGfxCmd_UploadTextureSubData2D = 10063,
    kGfxCmd_UploadTextureCube = 10064,
    kGfxCmd_UploadTexture3D = 10065,
    kGfxCmd_DeleteTexture = 10066,
    kGfxCmd_CreateSparseTexture = 10067,
    kGfxCmd_UploadSparseTextureTile = 10068,
    kGfxCmd_BeginFrame = 10069,
    kGfxCmd_EndFrame = 10070,
    kGfxCmd_PresentFrame = 10071,
    // 10072 reserved
    kGfxCmd_FinishRendering = 10073,
    kGfxCmd_InsertCPUFence = 10074,
    kGfxCmd_ImmediateVertex = 10075,
    kGfxCmd_ImmediateNormal = 10076,
    kGfxCmd_ImmediateColor = 10077,
    kGfxCmd_ImmediateTexCoordAll = 10078,
    kGfxCmd_ImmediateTexCoord = 10079,
    kGfxCmd_ImmediateBegin = 10080,
    kGfxCmd_ImmediateEnd = 10081,
    kGfxCmd_CaptureScreenshot = 10082,
    kGfxCmd_ReadbackImage = 10083,
    kGfxCmd_GrabIntoRenderTexture = 10084,
    kGfxCmd_SetActiveContext = 10085,
    kGfxCmd_ResetFrameStats = 10086,
    kGfxCmd_BeginFrameStats = 10087,
    kGfxCmd_EndFrameStats = 10088,
    kGfxCmd_SaveStats = 10089,
    kGfxCmd_RestoreStats = 10090,
    kGfxCmd_SynchronizeStats = 10091,
    kGfxCmd_SetGlobalDepthBias = 10092,
    // 10093 reserved
    kGfxCmd_SetWireframe = 10094,
    kGfxCmd_Quit = 10095,
    kGfxCmd_CreateIndexBuffer = 10096,
    kGfxCmd_UpdateIndexBuffer = 10097,
    kGfxCmd_EndIndexBufferWrite = 10098,
    kGfxCmd_DeleteIndexBuffer = 10099,
    kGfxCmd_CreateVertexBuffer = 10100,
    kGfxCmd_UpdateVertexBuffer = 10101,
    kGfxCmd_EndVertexBufferWrite = 10102,
    kGfxCmd_DeleteVertexBuffer = 10103,
    kGfxCmd_GetVertexDeclaration = 10104,
    kGfxCmd_DrawBuffers = 10105,
    kGfxCmd_DynamicVBOReleaseChunk = 10106,
    kGfxCmd_DynamicVBODrawChunk = 10107,
    kGfxCmd_FinishDynamicVBOFrame = 10108,
    kGfxCmd_CallDisplayList = 10109,
    kGfxCmd_EndOfDisplayList = 10110,
    // 10111 - 10116 reserved
    kGfxCmd_AllocRenderSurface = 10117,
    kGfxCmd_AliasRenderSurface = 10118,
    kGfxCmd_DeallocRenderSurface = 10119,
    kGfxCmd_ReleaseThreadOwnership = 10120,
    kGfxCmd_AcquireThreadOwnership = 10121,
    // 10122 - 10130 reserved
    kGfxCmd_IssuePluginEvent = 10131,
    kGfxCmd_IssuePluginEventAndCallback = 10132,
    kGfxCmd_SetComputeBufferData = 10133,
    kGfxCmd_GetComputeBufferData = 10134,
    kGfxCmd_CopyComputeBufferCount = 10135,
    kGfxCmd_SetRandomWriteTargetTexture = 10136,
    kGfxCmd_SetRandomWriteTargetBuffer = 10137,
    kGfxCmd_ClearRandomWriteTargets = 10138,
    kGfxCmd_CreateComputeProgram = 10139,
    kGfxCmd_DestroyComputeProgram = 10140,
    kGfxCmd_ResolveComputeProgramResources = 10141,
    kGfxCmd_CreateComputeConstantBuffers = 10142,
    kGfxCmd_DestroyComputeConstantBuffers = 10143,
    kGfxCmd_CreateComputeBuffer = 10144,
    kGfxCmd_DestroyComputeBuffer = 10145,
    kGfxCmd_UpdateComputeConstantBuffers = 10146,
    kGfxCmd_SetComputeProgram = 10147,
    kGfxCmd_UpdateComputeResources = 10148,
    kGfxCmd_DispatchComputeProgram = 10149,
    kGfxCmd_DrawNullGeometry = 10150,
    kGfxCmd_DrawNullGeometryIndirect = 10151,
    // 10152, 10153 reserved
    kGfxCmd_SetStereoTarget = 10154,
    kGfxCmd_VRBeginFrameEvent = 10155,
    kGfxCmd_VRPostPresentEvent = 10156,
    kGfxCmd_VRPrePresentEvent = 10157,
    kGfxCmd_SetTextureName = 10158,
    kGfxCmd_SetRenderSurfaceName = 10159,
    kGfxCmd_SetIndexBufferName = 10160,
    kGfxCmd_SetVertexBufferName = 10161,
    kGfxCmd_SetGpuProgramName = 10162,
    kGfxCmd_SetDisplayTarget = 10163,
    // A loose uniform of a compute program: 8-aligned pointer to the handle cell, the 20-byte
    // parameter description, i32 byte size, the bytes copied.
    kGfxCmd_UpdateComputeUniform = 10164,

    // Names the playback side also uses for the same commands and layouts.
    kGfxCmd_IssueDriverHint = kGfxCmd_BlendBarrier,
    kGfxCmd_QueryTexture = kGfxCmd_CreateSparseTexture,
    kGfxCmd_UpdateTextureRegion = kGfxCmd_UploadSparseTextureTile,
    kGfxCmd_UpdateBackBuffer = kGfxCmd_SetActiveContext,
    kGfxCmd_SetBackendValue = kGfxCmd_SetDisplayTarget,

    kGfxCmd_First = kGfxCmd_InvalidateState,
    kGfxCmd_Last = kGfxCmd_UpdateComputeUniform,
};

// Ids no writer produces; a reader treats them as unknown commands.
constexpr bool IsReservedGfxCommand(uint32_t id)
{
    return id == 10002 || id == 10072 || id == 10093 || (id >= 10111 && id <= 10116) ||
           (id >= 10122 && id <= 10130) || id == 10152 || id == 10153;
}

namespace GfxCommandStream
{
constexpr size_t kStreamChunkSize = 4096;
constexpr uint32_t kStreamChunkMarker = 1234;
// Bit 0 of the upload / update flags: the data travels by pointer.
constexpr uint32_t kDataByPointerFlag = 1u;

constexpr size_t Align4(size_t pos) { return (pos + 3) & ~size_t(3); }
constexpr size_t Align8(size_t pos) { return (pos + 7) & ~size_t(7); }
// Bytes a string of `length` characters occupies: terminator included, rounded up to 4.
constexpr size_t StringSlotSize(size_t length) { return Align4(length + 1); }
// Bytes of a streamed block of `size` bytes: size word, padded chunks and their markers.
constexpr size_t StreamedSize(size_t size)
{
    size_t chunks = (size + kStreamChunkSize - 1) / kStreamChunkSize;
    return 4 + Align4(size) + chunks * 4;
}
} // namespace GfxCommandStream

// Records copied verbatim whose owning types live elsewhere; only their size matters here.
struct GfxCmdChannelAssigns { uint8_t bytes[36]; };
struct GfxCmdVertexDataRecord { uint64_t words[12]; };      // 96 bytes
struct GfxCmdDynamicChunkRecord { uint64_t words[3]; };    // 24 bytes; the last 8 are the chunk handle
struct GfxCmdPresentArgument { uint8_t bytes[36]; };
struct GfxCmdMatrix { float m[16]; };
static_assert(sizeof(GfxCmdChannelAssigns) == 36);
static_assert(sizeof(GfxCmdVertexDataRecord) == 96);
static_assert(sizeof(GfxCmdDynamicChunkRecord) == 24);
static_assert(sizeof(GfxCmdPresentArgument) == 36);
static_assert(sizeof(GfxCmdMatrix) == 64);
static_assert(sizeof(Matrix4x4f) == 64);

// Embedded device types.
static_assert(sizeof(RenderSurfaceSetup) == 112);
static_assert(sizeof(GfxTextureParam) == 12);
static_assert(sizeof(DrawBuffersRange) == 28);
static_assert(sizeof(VertexChannelsInfo) == 32);
static_assert(sizeof(VertexStreamSource) == 16);
static_assert(offsetof(VertexStreamSource, stride) == 8);
static_assert(sizeof(ColorRGBA32) == 4);
static_assert(sizeof(RectInt) == 16);

// 10004
struct GfxCmdClear
{
    uint32_t clearFlags;
    float color[4];
    float depth;
    int32_t stencil;
};
static_assert(sizeof(GfxCmdClear) == 28);
static_assert(offsetof(GfxCmdClear, color) == 4 && offsetof(GfxCmdClear, depth) == 20 &&
              offsetof(GfxCmdClear, stencil) == 24);

// 10022 and 10117: a 4-byte slot whose first byte is the flag.
struct GfxCmdByteFlagSlot
{
    uint8_t flag;
    uint8_t unused[3];
};
static_assert(sizeof(GfxCmdByteFlagSlot) == 4);

// 10023, 10024
struct GfxCmdRect
{
    int32_t x, y, width, height;
};
static_assert(sizeof(GfxCmdRect) == 16);

// 10026: then `count` GfxTextureParam records.
struct GfxCmdSetTexturesHeader
{
    int32_t shaderStage;
    int32_t count;
};
static_assert(sizeof(GfxCmdSetTexturesHeader) == 8);

// 10027
struct GfxCmdSetTextureParams
{
    int32_t textureID;
    int32_t dimension;
    int32_t filterMode;
    int32_t wrapMode;
    int32_t anisoLevel;
    float mipBias;
    uint8_t hasMipMap;
    int32_t colorSpace;
};
static_assert(sizeof(GfxCmdSetTextureParams) == 32);
static_assert(offsetof(GfxCmdSetTextureParams, anisoLevel) == 16 && offsetof(GfxCmdSetTextureParams, mipBias) == 20 &&
              offsetof(GfxCmdSetTextureParams, hasMipMap) == 24 && offsetof(GfxCmdSetTextureParams, colorSpace) == 28);

// 10028: then the entries (16 bytes each) and the value words.
struct GfxCmdPropertyBlockHeader
{
    uint32_t entryCount;
    uint32_t valueWordCount;
};
static_assert(sizeof(GfxCmdPropertyBlockHeader) == 8);
constexpr size_t kGfxCmdPropertyBlockEntrySize = 16;

// 10029, 8-aligned. Always on the main queue, never in a display list.
struct GfxCmdCreateGpuProgram
{
    const char* source;
    void* output;
    void* result;
};
static_assert(sizeof(GfxCmdCreateGpuProgram) == 24);
static_assert(offsetof(GfxCmdCreateGpuProgram, output) == 8 && offsetof(GfxCmdCreateGpuProgram, result) == 16);

// 10030, 8-aligned; then per stage with a size above 0, in stage order, Align4(size) bytes of values.
constexpr int kGfxCmdShaderStageCount = 6;
struct GfxCmdSetShaders
{
    void* programs[kGfxCmdShaderStageCount];
    const void* paramDescriptions[kGfxCmdShaderStageCount];
    int32_t paramBufferSizes[kGfxCmdShaderStageCount];
};
static_assert(sizeof(GfxCmdSetShaders) == 120);
static_assert(offsetof(GfxCmdSetShaders, paramDescriptions) == 48 && offsetof(GfxCmdSetShaders, paramBufferSizes) == 96);

// 10032
struct GfxCmdRegisterConstantBuffer
{
    int32_t nameID;
    int32_t size;
};
static_assert(sizeof(GfxCmdRegisterConstantBuffer) == 8);

// 10035 / 10036: job records copied behind the 8-aligned function pointer and the count.
constexpr size_t kGfxCmdGeometryJobRecordSize = 80;
// 10040
constexpr size_t kGfxCmdBillboardShapeRecordSize = 80;

// 10106, 8-aligned: then the vertex bytes and (when indexed) the index bytes, each streamed in
// chunks (a leading length word, 4096-byte chunks each followed by the marker).
struct GfxCmdDynamicVBOReleaseChunk
{
    int32_t stride;
    int32_t vertexCount;
    int32_t indexCount;
    int32_t topology;
    void* record; // the real dynamic buffer's chunk record
};
static_assert(sizeof(GfxCmdDynamicVBOReleaseChunk) == 24);
static_assert(offsetof(GfxCmdDynamicVBOReleaseChunk, topology) == 12 && offsetof(GfxCmdDynamicVBOReleaseChunk, record) == 16);

// 10107, 8-aligned.
struct GfxCmdDynamicVBODrawChunk
{
    GfxCmdChannelAssigns channels;
    VertexDeclaration* declaration; // the client's declaration entry
    GfxCmdDynamicChunkRecord chunk; // vertex pointer, index pointer, chunk record
    int32_t strideOverride;
    int32_t firstVertex;
    int32_t vertexCount;
    int32_t firstIndexByte;
    int32_t indexCount;
};
static_assert(sizeof(GfxCmdDynamicVBODrawChunk) == 96);
static_assert(offsetof(GfxCmdDynamicVBODrawChunk, declaration) == 40 && offsetof(GfxCmdDynamicVBODrawChunk, chunk) == 48 &&
              offsetof(GfxCmdDynamicVBODrawChunk, strideOverride) == 72 &&
              offsetof(GfxCmdDynamicVBODrawChunk, vertexCount) == 80 && offsetof(GfxCmdDynamicVBODrawChunk, indexCount) == 88);

// 10037, 8-aligned
struct GfxCmdBeginDynamicBatching
{
    GfxCmdChannelAssigns channels;
    uint32_t availableChannels;
    int32_t stride;
    VertexDeclaration* declaration;
    uint64_t maxVertices;
    uint64_t maxIndices;
    int32_t topology;
};
static_assert(sizeof(GfxCmdBeginDynamicBatching) == 80);
static_assert(offsetof(GfxCmdBeginDynamicBatching, availableChannels) == 36 &&
              offsetof(GfxCmdBeginDynamicBatching, stride) == 40 &&
              offsetof(GfxCmdBeginDynamicBatching, declaration) == 48 &&
              offsetof(GfxCmdBeginDynamicBatching, maxVertices) == 56 &&
              offsetof(GfxCmdBeginDynamicBatching, maxIndices) == 64 &&
              offsetof(GfxCmdBeginDynamicBatching, topology) == 72);

// 10038, 10043
struct GfxCmdStats
{
    int32_t triangles;
    int32_t vertices;
    int32_t calls;
};
static_assert(sizeof(GfxCmdStats) == 12);

// 10039, 8-aligned
struct GfxCmdDynamicBatchMesh
{
    GfxCmdMatrix matrix;
    GfxCmdVertexDataRecord vertexData;
    uint32_t firstVertex;
    uint32_t vertexCount;
    const uint16_t* indices;
    uint32_t indexCount;
    uint32_t flags;
};
static_assert(sizeof(GfxCmdDynamicBatchMesh) == 184);
static_assert(offsetof(GfxCmdDynamicBatchMesh, vertexData) == 64 && offsetof(GfxCmdDynamicBatchMesh, firstVertex) == 160 &&
              offsetof(GfxCmdDynamicBatchMesh, vertexCount) == 164 && offsetof(GfxCmdDynamicBatchMesh, indices) == 168 &&
              offsetof(GfxCmdDynamicBatchMesh, indexCount) == 176 && offsetof(GfxCmdDynamicBatchMesh, flags) == 180);

// 10041, 8-aligned
struct GfxCmdDynamicBatchSpriteMesh
{
    GfxCmdMatrix matrix;
    const void* vertices;
    uint32_t vertexCount;
    const uint16_t* indices;
    uint32_t indexCount;
    ColorRGBA32 color;
};
static_assert(sizeof(GfxCmdDynamicBatchSpriteMesh) == 96);
static_assert(offsetof(GfxCmdDynamicBatchSpriteMesh, vertices) == 64 &&
              offsetof(GfxCmdDynamicBatchSpriteMesh, vertexCount) == 72 &&
              offsetof(GfxCmdDynamicBatchSpriteMesh, indices) == 80 &&
              offsetof(GfxCmdDynamicBatchSpriteMesh, indexCount) == 88 &&
              offsetof(GfxCmdDynamicBatchSpriteMesh, color) == 92);

// 10164, after the handle cell
struct GfxCmdComputeUniform
{
    int32_t type;
    int32_t location;
    int32_t arraySize;
    int32_t rows;
    int32_t columns;
    int32_t byteSize;
};
static_assert(sizeof(GfxCmdComputeUniform) == 24);

// 10051, 8-aligned
struct GfxCmdSkinOnGPU
{
    void* sourceVertexBuffer;
    uint64_t sourceCompanion;
    void* skinVertexBuffer;
    void* poseBuffer;
    void* outputVertexBuffer;
    int32_t arg0;
    int32_t arg1;
    int32_t arg2;
    uint8_t flag;
};
static_assert(sizeof(GfxCmdSkinOnGPU) == 56);
static_assert(offsetof(GfxCmdSkinOnGPU, skinVertexBuffer) == 16 && offsetof(GfxCmdSkinOnGPU, poseBuffer) == 24 &&
              offsetof(GfxCmdSkinOnGPU, outputVertexBuffer) == 32 && offsetof(GfxCmdSkinOnGPU, arg0) == 40 &&
              offsetof(GfxCmdSkinOnGPU, flag) == 52);

// 10052 / 10053: after the 8-aligned surface pointer, the operation's i32 arguments in order.
struct GfxCmdCreateColorSurfaceArgs
{
    int32_t args[8];
};
struct GfxCmdCreateDepthSurfaceArgs
{
    int32_t args[7];
};
static_assert(sizeof(GfxCmdCreateColorSurfaceArgs) == 32);
static_assert(sizeof(GfxCmdCreateDepthSurfaceArgs) == 28);

// 10058, 8-aligned
struct GfxCmdResolveDepthIntoTexture
{
    RenderSurfaceHandle colorSurface;
    RenderSurfaceHandle depthSurface;
};
static_assert(sizeof(GfxCmdResolveDepthIntoTexture) == 16);

// 10059, 8-aligned
struct GfxCmdSetRenderSurfaceFlags
{
    RenderSurfaceHandle surface;
    uint32_t flags;
    uint32_t keepMask;
};
static_assert(sizeof(GfxCmdSetRenderSurfaceFlags) == 16);
static_assert(offsetof(GfxCmdSetRenderSurfaceFlags, flags) == 8 && offsetof(GfxCmdSetRenderSurfaceFlags, keepMask) == 12);

// 10060, 8-aligned
struct GfxCmdRegisterNativeTexture
{
    int32_t textureID;
    int64_t nativeHandle;
    int32_t dimension;
    uint8_t zero;
};
static_assert(sizeof(GfxCmdRegisterNativeTexture) == 24);
static_assert(offsetof(GfxCmdRegisterNativeTexture, nativeHandle) == 8 &&
              offsetof(GfxCmdRegisterNativeTexture, dimension) == 16 && offsetof(GfxCmdRegisterNativeTexture, zero) == 20);

// 10062: then the image by the data rule.
struct GfxCmdUploadTexture2D
{
    int32_t textureID;
    int32_t dimension;
    int32_t dataSize;
    int32_t width;
    int32_t height;
    int32_t format;
    int32_t mipCount;
    int32_t uploadFlags;
    int32_t usageMode;
    int32_t colorSpace;
};
static_assert(sizeof(GfxCmdUploadTexture2D) == 40);
static_assert(offsetof(GfxCmdUploadTexture2D, uploadFlags) == 28 && offsetof(GfxCmdUploadTexture2D, colorSpace) == 36);

// 10063: then the data by the data rule (copied).
struct GfxCmdUploadTextureSubData2D
{
    int32_t textureID;
    int32_t dataSize;
    int32_t mipLevel;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t format;
    int32_t colorSpace;
};
static_assert(sizeof(GfxCmdUploadTextureSubData2D) == 36);
static_assert(offsetof(GfxCmdUploadTextureSubData2D, format) == 28);

// 10064
struct GfxCmdUploadTextureCube
{
    int32_t textureID;
    int32_t dataSize;
    int32_t faceDataSize;
    int32_t width;
    int32_t format;
    int32_t mipCount;
    int32_t uploadFlags;
    int32_t colorSpace;
};
static_assert(sizeof(GfxCmdUploadTextureCube) == 32);
static_assert(offsetof(GfxCmdUploadTextureCube, uploadFlags) == 24);

// 10065
struct GfxCmdUploadTexture3D
{
    int32_t textureID;
    int32_t dataSize;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t format;
    int32_t mipCount;
    int32_t uploadFlags;
};
static_assert(sizeof(GfxCmdUploadTexture3D) == 32);
static_assert(offsetof(GfxCmdUploadTexture3D, uploadFlags) == 28);

// 10067, 8-aligned; waits for the two-int result.
struct GfxCmdCreateSparseTexture
{
    int32_t args[6];
    int32_t* result;
};
static_assert(sizeof(GfxCmdCreateSparseTexture) == 32);
static_assert(offsetof(GfxCmdCreateSparseTexture, result) == 24);

// 10068: then the data (copied) when given and not empty.
struct GfxCmdUploadSparseTextureTile
{
    int32_t textureID;
    int32_t tileX;
    int32_t tileY;
    int32_t mip;
    int32_t dataSize;
    int32_t rowPitch;
};
static_assert(sizeof(GfxCmdUploadSparseTextureTile) == 24);

// 10071: then, when hasArgument, the 36-byte present argument.
struct GfxCmdPresentFrame
{
    uint8_t signalPresented;
    uint8_t hasArgument;
    uint8_t zero[2];
    uint32_t presentedFrameCount;
};
static_assert(sizeof(GfxCmdPresentFrame) == 8);
static_assert(offsetof(GfxCmdPresentFrame, hasArgument) == 1 && offsetof(GfxCmdPresentFrame, presentedFrameCount) == 4);

// 10075, 10076, 10078
struct GfxCmdVector3
{
    float x, y, z;
};
static_assert(sizeof(GfxCmdVector3) == 12);
// 10077
struct GfxCmdColor
{
    float r, g, b, a;
};
static_assert(sizeof(GfxCmdColor) == 16);
// 10079
struct GfxCmdImmediateTexCoord
{
    int32_t unit;
    float x, y, z;
};
static_assert(sizeof(GfxCmdImmediateTexCoord) == 16);

// 10080: one 64-bit word, the primitive type in the low 32 bits, bit 32 set when 36 bytes of
// channel assignments follow.
constexpr uint64_t kGfxCmdImmediateBeginChannelsFollow = uint64_t(1) << 32;

// 10082, 8-aligned; waits.
struct GfxCmdCaptureScreenshot
{
    int32_t left, bottom, width, height;
    uint8_t* rgba32;
    bool* result;
};
static_assert(sizeof(GfxCmdCaptureScreenshot) == 32);
static_assert(offsetof(GfxCmdCaptureScreenshot, rgba32) == 16 && offsetof(GfxCmdCaptureScreenshot, result) == 24);

// 10083, 8-aligned; waits.
struct GfxCmdReadbackImage
{
    void* image;
    int32_t left, bottom, width, height, destX, destY;
    bool* result;
};
static_assert(sizeof(GfxCmdReadbackImage) == 40);
static_assert(offsetof(GfxCmdReadbackImage, left) == 8 && offsetof(GfxCmdReadbackImage, destY) == 28 &&
              offsetof(GfxCmdReadbackImage, result) == 32);

// 10084, 8-aligned
struct GfxCmdGrabIntoRenderTexture
{
    RenderSurfaceHandle colorSurface;
    RenderSurfaceHandle depthSurface;
    int32_t x, y, width, height;
};
static_assert(sizeof(GfxCmdGrabIntoRenderTexture) == 32);
static_assert(offsetof(GfxCmdGrabIntoRenderTexture, x) == 16);

// 10092
struct GfxCmdDepthBias
{
    float bias;
    float slopeBias;
};
static_assert(sizeof(GfxCmdDepthBias) == 8);

// 10097 / 10101, 8-aligned: then, when hasData, the data by the data rule (by pointer when bit 0 of
// flags is set).
struct GfxCmdUpdateBuffer
{
    void* buffer;
    int32_t usageMode;
    int32_t label;
    int64_t size;
    int32_t flags;
    uint32_t hasData;
};
static_assert(sizeof(GfxCmdUpdateBuffer) == 32);
static_assert(offsetof(GfxCmdUpdateBuffer, usageMode) == 8 && offsetof(GfxCmdUpdateBuffer, label) == 12 &&
              offsetof(GfxCmdUpdateBuffer, size) == 16 && offsetof(GfxCmdUpdateBuffer, flags) == 24 &&
              offsetof(GfxCmdUpdateBuffer, hasData) == 28);

// 10098 / 10102, 8-aligned: then the written bytes (copied). Not written for 0 bytes.
struct GfxCmdEndBufferWrite
{
    void* buffer;
    int64_t offset;
    int64_t bytesWritten;
};
static_assert(sizeof(GfxCmdEndBufferWrite) == 24);

// 10105, 8-aligned: then, 8-aligned, streamCount VertexStreamSource records, then rangeCount
// DrawBuffersRange records.
struct GfxCmdDrawBuffers
{
    IndexBuffer* indexBuffer;
    int32_t streamCount;
    int32_t rangeCount;
    VertexDeclaration* declaration;
    GfxCmdChannelAssigns channels;
};
static_assert(sizeof(GfxCmdDrawBuffers) == 64);
static_assert(offsetof(GfxCmdDrawBuffers, streamCount) == 8 && offsetof(GfxCmdDrawBuffers, rangeCount) == 12 &&
              offsetof(GfxCmdDrawBuffers, declaration) == 16 && offsetof(GfxCmdDrawBuffers, channels) == 24);

// 10135
struct GfxCmdCopyComputeBufferCount
{
    int32_t sourceID, destID, destOffset;
};
static_assert(sizeof(GfxCmdCopyComputeBufferCount) == 12);

// 10141, 8-aligned; waits.
struct GfxCmdResolveComputeProgramResources
{
    void* handleCell;
    uint64_t kernel;
    uint64_t constantBuffers;
    uint64_t parameters;
    uint8_t preResolved;
};
static_assert(sizeof(GfxCmdResolveComputeProgramResources) == 40);
static_assert(offsetof(GfxCmdResolveComputeProgramResources, kernel) == 8 &&
              offsetof(GfxCmdResolveComputeProgramResources, parameters) == 24 &&
              offsetof(GfxCmdResolveComputeProgramResources, preResolved) == 32);

// 10146: per buffer, after its 8-aligned handle-cell pointer.
struct GfxCmdConstantBufferUpdate
{
    int32_t size, offset, bindPoint;
};
static_assert(sizeof(GfxCmdConstantBufferUpdate) == 12);

// 10149: after the 8-aligned handle-cell pointer. 10150 / 10151 likewise three i32.
struct GfxCmdInt3
{
    int32_t a, b, c;
};
static_assert(sizeof(GfxCmdInt3) == 12);

// 10158: then the name as a string.
struct GfxCmdSetTextureName
{
    int32_t textureID;
    uint32_t nameSize; // length + 1
};
static_assert(sizeof(GfxCmdSetTextureName) == 8);

// 10159 - 10162, 8-aligned: then the name as a string.
struct GfxCmdSetObjectName
{
    const void* object;
    int32_t nameSize; // length + 1
};
static_assert(sizeof(GfxCmdSetObjectName) == 16);
static_assert(offsetof(GfxCmdSetObjectName, nameSize) == 8);
