#pragma once
// A text mesh's glyph quad made room for an inline picture.

#include "ScriptingAPI/UI/VertexHelper.h"

#include <cstdint>

namespace Game
{
// The quad whose last corner is vertex `last`: its first and last corners are read out, and the quad
// collapses into its first corner so its glyph is not drawn. False, with nothing read or written, for
// a quad outside the mesh.
inline bool CollapseGlyphQuad(ZorvoEngine::UI::VertexHelper& vertices, int32_t last, ZorvoEngine::UIVertex& first,
                              ZorvoEngine::UIVertex& lastCorner)
{
    if (last < 3 || last >= vertices.get_vertexCount())
        return false;
    vertices.ReadVertex(first, last - 3);
    vertices.ReadVertex(lastCorner, last);
    vertices.WriteVertex(first, last);
    vertices.WriteVertex(first, last - 1);
    vertices.WriteVertex(first, last - 2);
    return true;
}
} // namespace Game
