#pragma once
// Game objects as script code sees them: the transform, layer, tag and active state.

namespace ZorvoEngine
{
void RegisterGameObjectInternalCalls();
} // namespace ZorvoEngine
