#pragma once
// What other modules (the immediate-mode GUI above all) use of text rendering: cached text meshes,
// their cursor queries and the measuring of a run of characters. Published by the text rendering
// module (GetITextRendering, Runtime/Core/ModuleInterfaces.h).

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>

class CachedTextMesh;
namespace TextRenderingPrivate
{
class Font;
}

namespace TextRendering
{
class ITextRendering
{
public:
    virtual ~ITextRendering() = default;
    virtual CachedTextMesh* GetCachedTextMesh(const uint16_t* text, int count, TextRenderingPrivate::Font* font,
                                              int anchor, int alignment, bool richText, bool pixelCorrect,
                                              ColorRGBA32 color, int fontSize, float wrapWidth, float tabSize,
                                              float lineSpacing, float sizeRatio, int style) = 0;
    virtual Vector2f GetCursorPosition(CachedTextMesh& mesh, const Rectf& rect, int index) = 0;
    virtual int GetCursorIndex(CachedTextMesh& mesh, const Rectf& rect, Vector2f point) = 0;
    virtual void FlushTextMeshCache() = 0;
    virtual int GetCharacterIndexAtWidth(TextRenderingPrivate::Font& font, const uint16_t* chars, int count, int size,
                                         int style, float width) = 0;
};
} // namespace TextRendering
