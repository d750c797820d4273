#pragma once
// The native side of the texture and render-texture calls that script code makes: sizes, sampling
// settings and the description of render textures made from script.

namespace ZorvoEngine
{
void RegisterTextureInternalCalls();
} // namespace ZorvoEngine
