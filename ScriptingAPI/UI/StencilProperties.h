#pragma once
// The material properties of the UI shader that the stencil variants of masked materials set; the
// built-in UI shader declares the same names.

namespace ZorvoEngine::UI::StencilProperties
{
inline constexpr const char* kStencilRef = "_Stencil";
inline constexpr const char* kStencilOp = "_StencilOp";
inline constexpr const char* kStencilComp = "_StencilComp";
inline constexpr const char* kReadMask = "_StencilReadMask";
inline constexpr const char* kWriteMask = "_StencilWriteMask";
inline constexpr const char* kColourMask = "_ColorMask";
inline constexpr const char* kAlphaClip = "_UseUIAlphaClip";
} // namespace ZorvoEngine::UI::StencilProperties
