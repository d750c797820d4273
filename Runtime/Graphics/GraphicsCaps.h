#pragma once
// What the graphics device can do: identity strings, shader level, limits, formats and feature flags.
// Filled once by the device backend when it is created; everything above the device only reads it.

#include <cstdint>
#include <string>

// 1 ES 2.0, 2 ES 3.0, 3 ES 3.1, 4 ES 3.1 with the extension pack, 6-13 desktop core 3.2-4.5.
enum GfxDeviceLevelGL : int32_t
{
    kGfxLevelUninitialized = 0,
    kGfxLevelES2 = 1,
    kGfxLevelES3 = 2,
    kGfxLevelES31 = 3,
    kGfxLevelES31AEP = 4,
    kGfxLevelCore32 = 6,
    kGfxLevelCore45 = 13,
};

inline bool IsGfxLevelES(int level) { return level >= 1 && level <= 4; }
inline bool IsGfxLevelCore(int level) { return level >= 6 && level <= 13; }

struct GraphicsCapsGLES
{
    int32_t level = 0;
    int32_t majorVersion = 0;
    int32_t minorVersion = 0;
    int32_t esVersion = 0;
    int32_t maxVertexAttribs = 16;
    int32_t maxTexUnits = 8;
    int32_t maxTransformFeedbackBuffers = 0;
    int32_t maxVertexUniforms = 1024; // components
    bool hasVertexArrayObject = false;
    bool hasSamplerObjects = false;
    bool hasUniformBuffer = false;
    bool hasInstancing = false;
    bool hasDrawBaseVertex = false;
    bool hasMapBufferRange = false;
    bool hasInvalidateFramebuffer = false;
    // Drivers that need a glFinish before the first texture upload of a frame (detection leaves it off).
    bool finishBeforeFirstUpload = false;
    bool hasFramebufferBlit = false;
    bool hasDebugLabel = false;
    bool hasDebugMarker = false;
    bool hasTransformFeedback = false;
    bool hasComputeShaders = false;
    bool hasVertexTextures = true;
    bool hasTextureStorage = false;
    bool hasBlendAdvanced = false;
    bool hasBlendAdvancedCoherent = false;
    bool prefersHighpFloatInFragment = true;
    bool forceClamped = false;
    // Geometry and tessellation stages can be compiled and linked.
    bool hasGeometryShader = false;
    bool hasTessellationShader = false;
    // Formats and surfaces.
    int32_t bgraMode = 0; // 0 none, 1 BGRA upload formats, 2 texture swizzle
    int32_t maxSamples = 1;
    int32_t hasSparseTextures = 0;
    bool hasSeparateReadDrawFramebuffers = false;
    bool hasMultiSample = false;
    bool hasMultisampleTexture = false;
    bool hasSRGB = false;
    bool hasSRGBCompressedFormats = false;
    bool hasPVRTCSRGB = false;
    bool etcAvoidsTextureStorage = false;
    bool hasDepthNonLinear = false;
    bool hasStencil = false;
    bool hasDepth24 = false;
    bool hasStencilInDepthTexture = false;
    bool hasDepthTexture = false;
    bool hasShadowMapTextureFormat = false;
    bool hasMipMaxLevel = false;
    bool hasDrawBuffers = false;
    bool hasImplementationColorRead = false;
    // Debug output (the driver's message callback) and the KHR form of object labels.
    bool hasKHRDebug = false;
    bool hasDebugOutput = false;
    bool isTegra = false;
    // Vendor flags from the renderer string (every device here is treated as PowerVR), and what a
    // render target whose old contents are not needed gets when it becomes current: invalidated
    // (Adreno) or cleared (PowerVR, Mali) instead of loaded.
    bool isPowerVR = false;
    bool isMali = false;
    bool isAdreno = false;
    bool discardOnDontCareLoad = false;
    bool clearOnDontCareLoad = false;
    // SetRenderTargets binds the new framebuffer at once instead of at the next draw, clear or read.
    bool applyRenderTargetsAtOnce = false;
    // FRAMEBUFFER_SRGB can be switched (desktop GL); GL ES writes sRGB by the target's format alone.
    bool hasFramebufferSRGBEnable = false;
    // Skinning poses in a uniform buffer (not on Adreno), and the largest uniform block in bytes.
    bool useUniformBufferForSkinning = false;
    int32_t maxUniformBlockSize = 0;
};

// Entries of the per-texture-format table: the engine's format numbers (up to 61) and the numbers
// above them that device format tables name (up to 81).
constexpr int kGraphicsCapsTextureFormatCount = 82;

struct GraphicsCaps
{
    std::string rendererString;
    std::string vendorString;
    std::string driverVersionString;
    std::string fixedVersionString;
    std::string driverLibraryString = "n/a";
    // Renderer names that sub-programs' renderer lists are matched against ("gles3 ", "gles ").
    std::string programKinds;
    int32_t shaderLevel = 0;
    int32_t maxTextureSize = 256;
    int32_t maxRenderTextureSize = 256;
    int32_t maxCubeMapSize = 256;
    int32_t maxTexUnits = 8;
    int32_t maxMRTs = 1;
    // Largest anisotropy the driver filters with; anisotropy is applied only when it is above 1.
    int32_t maxAnisoLevel = 1;
    bool hasAnisoFilter = false;
    int32_t defaultRenderTextureFormat = 0;
    bool hasNativeQuad = false;
    bool usesOpenGLTextureCoords = true;
    bool has3DTextures = false;
    bool hasRenderToTexture = true;
    bool hasMipLevelBias = false;
    bool hasComputeShaders = false;
    bool hasInstancing = false;
    // Transform feedback, with which skinning runs on the GPU.
    bool hasTransformFeedback = false;
    // Read by the texture and camera code.
    bool hasHalfFloatLinearFilter = false;
    bool hasFloatLinearFilter = false;
    bool hasRenderToMipLevels = false;
    // Render surfaces carry load actions; discarded contents are marked as not to be loaded.
    bool usesLoadStoreActions = false;
    // sRGB write can be requested; with srgbWriteFollowsTargets it holds only while the current
    // targets allow it (an sRGB colour surface, or the back buffer).
    bool hasSRGBReadWrite = false;
    bool srgbWriteFollowsTargets = false;
    // Non-power-of-two textures: 0 none, 1 restricted (no mips, clamp only), 2 full. Full until a device
    // says otherwise, so that devices without detection keep every size.
    int32_t npotSupport = 2;
    // With restricted non-power-of-two support, block-compressed textures still need power-of-two sizes.
    bool npotExcludesCompressed = false;
    // The same three levels for render textures; image effects need it above 0.
    int32_t npotRenderTextureSupport = 2;
    // With restricted support, texture sizes are rounded up to powers of two.
    bool npotRoundsUpToPowerOfTwo = false;
    // Render textures: cube maps, volumes, mip chains (none on cube or volume targets where flagged).
    bool hasRenderToCubemap = true;
    bool hasRenderTo3DTexture = false;
    bool hasAutoMipMapGeneration = true;
    bool noMipsOnCubeRenderTextures = false;
    bool noMipsOn3DRenderTextures = false;
    // Multisampled render targets, and targets that resolve themselves.
    bool hasMultiSample = false;
    bool hasMultiSampleAutoResolve = false;
    // Per render-texture format, the sample counts allowed (bit n allows n samples); the texture's
    // colour-space flag picks the row. Per depth-buffer choice (none, 16-bit, 24-bit) the same.
    uint32_t renderTextureSampleMasks[2][22];
    uint32_t depthSampleMasks[3];
    // Depth render textures; native depth (render-texture format 1) and shadow-map (format 3) sampling.
    bool hasDepthTexture = false;
    bool disableDepthTextures = false;
    bool hasNativeDepthTexture = false;
    bool hasNativeShadowMaps = false;
    // Render textures are stored bottom up, so their texel heights are never negated.
    bool renderTexturesBottomUp = false;
    // The device clear touches only the viewport.
    bool viewportLimitedClear = false;
    bool supportsRenderTextureFormat[32] = {};
    // Formats 0-21 (the uncompressed and the first block formats) count as samplable until a device says
    // otherwise; the rest start unsupported.
    bool supportsTextureFormat[kGraphicsCapsTextureFormatCount] = {
        true, true, true, true, true, true, true, true, true, true, true,
        true, true, true, true, true, true, true, true, true, true, true};
    // Per render-texture format: can be bound for random writes (as an image).
    bool supportsRandomWriteFormat[32] = {};

    GraphicsCapsGLES gles;

    GraphicsCaps();
};

extern GraphicsCaps gGraphicsCaps;
// Resets the record to its defaults (tests, and before a device fills it).
void ResetGraphicsCaps();
