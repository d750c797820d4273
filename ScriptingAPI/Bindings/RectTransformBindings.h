#pragma once
// Rect transforms as script code sees them: the rectangle, the anchors, the anchored position, the
// size delta and the pivot.

namespace ZorvoEngine
{
void RegisterRectTransformInternalCalls();
} // namespace ZorvoEngine
