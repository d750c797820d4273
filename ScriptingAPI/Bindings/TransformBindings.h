#pragma once
// Transforms as script code sees them: local and world placement, space conversions, look-at, the
// parent, children and sibling order, and path search below a transform.

namespace ZorvoEngine
{
void RegisterTransformInternalCalls();
} // namespace ZorvoEngine
