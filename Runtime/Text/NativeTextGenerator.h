#pragma once
// The native side of a scripting text generator: fits one text into a rectangle (pixel scale, best
// fit, overflow, anchor and pivot) and keeps the vertices, characters and lines the UI reads back.

#include "Runtime/Canvas/UIVertex.h"
#include "Runtime/Memory/DynamicArray.h"

#include <cstdint>

namespace TextRenderingPrivate
{
class Font;
}

struct UICharInfo
{
    Vector2f cursorPos;
    float charWidth = 0.0f;
};

struct UILineInfo
{
    int32_t startCharIdx = 0;
    int32_t height = 0;
};

enum TextAnchor
{
    kUpperLeft = 0,
    kUpperCenter,
    kUpperRight,
    kMiddleLeft,
    kMiddleCenter,
    kMiddleRight,
    kLowerLeft,
    kLowerCenter,
    kLowerRight
};

struct TextGenerationSettings
{
    TextRenderingPrivate::Font* font = nullptr;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int fontSize = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    int fontStyle = 0;
    bool richText = false;
    bool bestFit = false;
    int minSize = 0;
    int maxSize = 0;
    int verticalOverflow = 0;   // 1: overflow, else truncate
    int horizontalOverflow = 0; // 1: overflow, else wrap
    bool updateBounds = false;
    int anchor = kUpperLeft;
    Vector2f extents;
    Vector2f pivot;
    bool generateOutOfBounds = false;
};

// The placement of a block in a rectangle by anchor and pivot; freeHeight is the room left below the
// text.
Vector2f GetAnchorOffset(float width, float height, int anchor, Vector2f pivot, bool pixelCorrect, float freeHeight);

// The byte length of the text in UTF-8 (an unpaired surrogate counts as U+FFFD).
int Utf8LengthOfUtf16(const uint16_t* text, int count);

class NativeTextGenerator
{
public:
    NativeTextGenerator();

    void Populate(const uint16_t* text, int count, const TextGenerationSettings& settings);
    void ResetVertices(int n);
    void ResizeCharactersAndLines(int lines, int characters);

    bool IsValid() const { return m_Valid; }
    float GetRectWidth() const { return m_RectWidth; }
    float GetRectHeight() const { return m_RectHeight; }
    int GetVertexCount() const { return m_VertexCount; }
    int GetFontSizeUsedForBestFit() const { return m_FontSizeUsedForBestFit; }
    const dynamic_array<UIVertex>& GetVertices() const { return m_Vertices; }
    const dynamic_array<UICharInfo>& GetCharacters() const { return m_Characters; }
    const dynamic_array<UILineInfo>& GetLines() const { return m_Lines; }

private:
    dynamic_array<UIVertex> m_Vertices;
    dynamic_array<UICharInfo> m_Characters;
    dynamic_array<UILineInfo> m_Lines;
    bool m_Valid = false;
    float m_RectWidth = 0.0f, m_RectHeight = 0.0f;
    int m_VertexCount = 0;
    int m_FontSizeUsedForBestFit = 0;
};
