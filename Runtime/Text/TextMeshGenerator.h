#pragma once
// The one text layout engine: a UTF-16 text, a font and a few settings become glyph quads (four
// vertices per character, tags and line breaks included), triangle lists per material, a cursor
// position and advance per character and one record per line. Layout space: x to the right, the
// pen's y grows downward by whole line heights; callers place and flip the block.

#include "Runtime/Canvas/UIVertex.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Text/RichText.h"

#include <cstdint>

namespace TextRenderingPrivate
{
class Font;
}

constexpr int kTextMeshMaxMaterials = 8;
// Characters laid out at most, so that 16-bit indices stay below 65536.
constexpr int kTextMeshMaxCharacters = 16382;

enum TextAlignment
{
    kTextAlignLeft = 0,
    kTextAlignCenter = 1,
    kTextAlignRight = 2
};

// Copies UTF-16 text, each unpaired surrogate replaced by U+FFFD (one unit for one, so indices hold).
void ReplaceLoneSurrogates(const uint16_t* text, int count, dynamic_array<uint16_t>& out);

class TextMeshGenerator
{
public:
    TextMeshGenerator(const uint16_t* text, int count, TextRenderingPrivate::Font& font, ColorRGBA32 color, int fontSize,
                      float widthLimit, float heightLimit, bool richText, int fontStyle, float scaleFactor,
                      float lineSpacing, float sizeRatio, int alignment, int tabSize, bool pixelCorrect,
                      bool generateOutOfBounds, dynamic_array<UIVertex>& vertices);

    // Setup; true when the default line fits the height limit. Runs before Generate.
    bool Prepare();
    // Lays out every character; true when the whole text fitted.
    bool Generate();
    Rectf GetTextBounds() const;

    int GetVertexCount() const { return m_VertexCursor; }
    int GetMaterialCount() const { return m_MaterialCount; }
    const dynamic_array<uint16_t>& GetIndices(int material) const { return m_Indices[material]; }
    // Hands a pre-sized list to a material slot (its contents are replaced).
    dynamic_array<uint16_t>& GetIndexList(int material) { return m_Indices[material]; }
    // One more than the characters laid out (the end of the text has an entry too).
    int GetCharacterCount() const { return m_MaxCharacters + 1; }
    int GetMaxCharacterCount() const { return m_MaxCharacters; }
    const dynamic_array<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const dynamic_array<float>& GetAdvances() const { return m_Advances; }
    const dynamic_array<int>& GetLineStarts() const { return m_LineStarts; }
    const dynamic_array<float>& GetLineHeights() const { return m_LineHeights; }
    float GetCurrentLineHeight() const { return m_LineHeight; }
    float GetDefaultLineHeight() const { return m_DefaultLineHeight; }
    float GetLargestLineWidth() const { return m_LargestWidth; }
    float GetTotalHeight() const { return m_PenY; }

    float LineHeightOfSize(int size) const;

private:
    float Round(float v) const;
    void ApplyFormatChanges(int& index);
    void WriteDegenerateQuad();
    void WriteQuadImage(int index, const FormatChange& change);
    void AddTriangles(int material, int base);
    bool InsertCharacter(int index);
    void InsertSpace(int index);
    bool InsertTab(int index);
    bool InsertLineBreak(int index, bool moveCursors);
    bool Wrap(int index);
    void StartNewLine(int index);
    void AlignLine(int lineStart, int count, float width);
    float GetLineOffset(float lineHeight) const;
    void MoveCharacters(int first, int last, float dx, float dy, bool cursors);
    float MaxCharacterLineHeight(int first, int last) const;

    dynamic_array<uint16_t> m_Text;
    TextRenderingPrivate::Font& m_Font;
    ColorRGBA32 m_Color;
    int m_FontSize;
    float m_WidthLimit, m_HeightLimit;
    bool m_RichText;
    int m_Style;
    float m_ScaleFactor, m_LineSpacing, m_SizeRatio;
    int m_Alignment;
    int m_TabSize;
    bool m_PixelCorrect, m_GenerateOutOfBounds;
    dynamic_array<UIVertex>& m_Vertices;

    int m_BaseSize;
    TextFormatStack m_Formats;
    FormatChanges m_Changes;
    size_t m_NextChange = 0;

    float m_PenX = 0.0f, m_PenY = 0.0f;
    int m_PreviousChar = -1;
    int m_LineStart = 0, m_WordStart = 0, m_SpaceStart = 0;
    float m_LineWidth = 0.0f, m_WordWidth = 0.0f, m_SpaceWidth = 0.0f;
    int m_SpaceCount = 0;
    float m_SpacePenX = 0.0f, m_WordPenX = 0.0f;
    float m_LineHeight = 0.0f, m_DefaultLineHeight = 0.0f, m_LargestWidth = 0.0f;
    int m_MaterialCount = 1;
    bool m_Fits = true;
    int m_MaxCharacters = 0;
    int m_TabWidth = 0;
    int m_VertexCursor = 0;

    dynamic_array<uint16_t> m_Indices[kTextMeshMaxMaterials];
    dynamic_array<Vector2f> m_CursorPositions;
    dynamic_array<float> m_Advances;
    dynamic_array<float> m_CharacterLineHeights;
    dynamic_array<int> m_LineStarts;
    dynamic_array<float> m_LineHeights;
};
