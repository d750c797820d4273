#pragma once
// The UI shader's variants: each keyword turns on one piece of the per-pixel work, and a canvas draws a
// batch with the keywords of what its elements use, so an element that neither clips, nor samples an
// alpha texture, nor asks for the alpha clip gets the texture times its colour and nothing more.

#include "Runtime/Shaders/ShaderKeywords.h"

struct CanvasBatch;

namespace UI
{
// The batch is cut to its clip rectangle (_UseClipRect set).
inline constexpr const char* kUIClipRectKeyword = "ZORVO_UI_CLIP_RECT";
// The batch samples an alpha texture: _TextureSampleAdd is added to the sample.
inline constexpr const char* kUIAlphaTextureKeyword = "ZORVO_UI_ALPHA_TEXTURE";
// The material discards pixels of almost no alpha (_UseUIAlphaClip set: a mask writing the stencil).
inline constexpr const char* kUIAlphaClipKeyword = "ZORVO_UI_ALPHA_CLIP";

// The keywords a batch is drawn with: the clip test where its clip is on, the texture add where its
// add is not zero, and the alpha clip where the material asks for it.
ShaderKeywordSet CanvasBatchShaderKeywords(const CanvasBatch& batch, bool alphaClip);
} // namespace UI
