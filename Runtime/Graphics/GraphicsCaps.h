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
    // Binding-point limits, read when the feature exists.
    int32_t maxUniformBufferBindings = 0;
    int32_t maxShaderStorageBufferBindings = 0;
    int32_t maxAtomicCounterBufferBindings = 0;
    // 0 none, 1 the EXT form, 2 the ARB form.
    int32_t directStateAccess = 0;
    uint32_t maxSamplesQuery = 0;
    uint32_t halfFloatType = 0;
    uint32_t srgbAlphaFormat = 0;
    // Engine buffer-target number uploads bind when useOwnBufferTarget is false.
    int32_t uploadBufferTarget = 1;
    bool useOwnBufferTarget = false;
    bool isIntel = false;
    bool isAMD = false;
    bool isVivante = false;
    bool hasSRGBDecode = false;
    bool hasES2Compatibility = false;
    bool hasES3Compatibility = false;
    bool hasES31Compatibility = false;
    bool programBinaryRetrievableHint = false;
    bool hasDebugGroups = false;
    bool needsDrawBufferNone = false;
    bool isNotDesktop = false;
    bool hasTextureBaseLevel = false;
    bool usesDesktopGLContext = false;
    bool hasES2TextureStorage = false;
    bool hasMapBuffer = false;
    bool hasQueryBufferObject = false;
    bool hasCopyBuffer = false;
    bool hasIndirectParameters = false;
    bool hasDrawIndirect = false;
    bool hasMultiDrawIndirect = false;
    bool hasStencilTexturing = false;
    bool rebindCurrentProgram = false;
    bool unbindBufferAfterUpdate = false;
    bool blendInsteadOfColorMask = false;
    bool hasPolygonMode = false;
    bool hasClearDepthf = false;
    bool hasDisjointTimerQuery = false;
    bool hasInternalFormatQuery = false;
    bool hasCoverageSample = false;
    bool hasMultisampleBlitScaled = false;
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
    // Numeric vendor and device (SystemInfo); the channels a vertex declaration feeds from a default
    // stream when the mesh lacks them; graphics memory in MB.
    int32_t vendorID = 0;
    int32_t rendererID = 0;
    uint32_t defaultVertexChannelMask = 4;
    float videoMemoryMB = 16.0f;
    bool usesHalfTexelOffset = false;
    int32_t maxTexImageUnits = 1;
    int32_t maxTexCoords = 1;
    bool hasDeferredShadingHDR = false;
    bool hasMipMaxLevel = false;
    bool hasStereoscopic3D = false;
    bool disallowsForwardMSAA = false;
    // Blend groups: full factor set, separate alpha, subtract (1-2), min/max (3-4), logical (5-20),
    // advanced (21-35) and whether the advanced ones need no barrier.
    bool hasFullBlendFactorSet = false;
    bool hasSeparateAlphaBlend = false;
    bool hasBlendSub = false;
    bool hasBlendMinMax = false;
    bool hasBlendLogicOps = false;
    bool hasBlendAdvanced = false;
    bool hasBlendAdvancedCoherent = false;
    bool hasS3TCCompression = false;
    bool hasTimerQuery = false;
    bool isOpenGLES = false;
    bool isOpenGLES2 = false;
    bool hasMultisampledTextureTarget = false;
    // When false, a clear that does not cover the whole target is drawn as geometry.
    bool clearsWithDeviceAlways = true;
    bool hasStencil = false;
    bool hasStencilInDepthTexture = false;
    bool hasDepthStencilTexture = false;
    bool hasShadowMapTextureFormat = false;
    bool isDesktopClass = true;
    bool prefersTiledRendering = false;
    bool hasTwoSidedStencil = false;
    bool hasDesktopRenderFeatures = true;
    bool hasVertexHalfFloat = false;
    bool hasGrabPass = true;
    bool usesDynamicVBOForImmediate = false;
    bool usesHighImmediateSlots = false;
    // The render paths the device can take (set after creation).
    bool hasLegacyDeferredPath = false;
    bool hasDeferredShadingPath = false;
    int32_t hasSparseTextures = 0;
    bool blitDisablesSRGBWrite = false;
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
    // Shadows: directional shadows resolved into a screen-space mask by the collector pass (also known
    // as hasScreenSpaceShadows); point shadows in 8-bit RGBA instead of a float colour cube; no soft
    // shadow filtering; shadow maps always or never bilinear; clip depth from -1 to 1 (shadow bias).
    bool hasShadowCollectorPass = false;
    bool encodePointShadowsInRGBA = false;
    bool noSoftShadows = false;
    bool shadowMapAlwaysFiltered = false;
    bool shadowMapNeverFiltered = false;
    bool clipDepthMinusOneToOne = true;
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

// Realtime shadows need render textures, cube render targets, native shadow-map sampling and
// non-power-of-two render textures; the second form reads the device's record.
bool DeviceSupportsShadows(bool renderTextures, bool renderToCubemap, bool nativeShadowMaps, int npotRenderTextures);
bool DeviceSupportsShadows();
// Resets the record to its defaults (tests, and before a device fills it).
void ResetGraphicsCaps();
// Physical memory in MB (0 when it cannot be read).
int64_t PhysicalMemoryMB();
// The video memory estimate of the record, in MB: the next power of two at or above the physical
// memory, divided by 4 (0 when the physical memory cannot be read).
float EstimateVideoMemoryMB();
