#pragma once
// Canvases and canvas groups as script code sees them.

namespace ZorvoEngine
{
void RegisterCanvasInternalCalls();
} // namespace ZorvoEngine
