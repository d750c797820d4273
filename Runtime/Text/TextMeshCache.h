#pragma once
// Laid-out texts kept as meshes between frames: text meshes, GUI texts and the immediate-mode GUI ask
// for the same texts every frame and get the same entry back while every layout parameter matches.
// Entries not asked for during the last 5 frames are destroyed; callers never keep one across frames.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Memory/DynamicArray.h"

#include <cstdint>

class Mesh;
namespace TextRenderingPrivate
{
class Font;
}

// Asking with this anchor takes an entry built for any anchor and alignment.
constexpr int kTextAnchorAny = 9;

class CachedTextMesh
{
public:
    ~CachedTextMesh();

    Mesh* GetMesh() const { return m_Mesh; }
    const Rectf& GetBounds() const { return m_Bounds; }
    const dynamic_array<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    int GetLastUsedFrame() const { return m_LastUsedFrame; }

    // Where the text's origin goes in a rectangle, by the entry's anchor.
    Vector2f GetTextOffset(const Rectf& rect) const;
    // The pixel position of a string index inside the rectangle.
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    // The string index nearest to a point inside the rectangle.
    int GetCursorIndex(const Rectf& rect, Vector2f point) const;

private:
    friend CachedTextMesh* GetCachedTextMesh(const uint16_t*, int, TextRenderingPrivate::Font*, int, int, bool, bool,
                                             ColorRGBA32, int, float, float, float, float, int);
    bool Matches(const uint16_t* text, int count, int fontID, int anchor, int alignment, bool richText,
                 bool pixelCorrect, ColorRGBA32 color, int size, float wrapWidth, float tabSize, float lineSpacing,
                 float sizeRatio, int style) const;
    void Build(TextRenderingPrivate::Font& font);

    Mesh* m_Mesh = nullptr;
    int m_MeshID = 0;
    int m_FontID = 0;
    Rectf m_Bounds;
    int m_Anchor = 0;
    bool m_PixelCorrect = false;
    float m_WrapWidth = 0.0f;
    int m_Alignment = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_RichText = false;
    int m_FontSize = 0;
    float m_SizeRatio = 1.0f;
    int m_FontStyle = 0;
    ColorRGBA32 m_Color;
    float m_LineHeight = 0.0f;
    dynamic_array<uint16_t> m_Text;
    dynamic_array<Vector2f> m_CursorPositions;
    int m_LastUsedFrame = 0;
};

// The entry for a text and its layout parameters, built when none matches. A null font means the
// built-in default font; without that, null.
CachedTextMesh* GetCachedTextMesh(const uint16_t* text, int count, TextRenderingPrivate::Font* font, int anchor,
                                  int alignment, bool richText, bool pixelCorrect, ColorRGBA32 color, int fontSize,
                                  float wrapWidth, float tabSize, float lineSpacing, float sizeRatio, int style);
// Destroys the entries not used in the last 5 frames (once per frame).
void CollectUnusedTextMeshes();
// Destroys every entry.
void FlushTextMeshCache();
size_t GetTextMeshCacheSize();
// Whether the meshes of the cache ask the device for buffers meant to be rewritten often (on by
// default); every mesh fill takes the value of the moment.
void SetTextMeshesDynamic(bool dynamic);
bool GetTextMeshesDynamic();
