#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Memory/DynamicArray.h"

#include <cstdint>

// Flags of one markup change.
enum FormatChangeFlags
{
    kFormatBold = 1 << 0,
    kFormatItalic = 1 << 1,
    kFormatColor = 1 << 2,
    kFormatSize = 1 << 3,
    kFormatMaterial = 1 << 4,
    kFormatImage = 1 << 5,
    kFormatClosing = 1 << 15
};

// One tag found in a text: where it stands and what it switches. The tag's characters stay in the text.
struct FormatChange
{
    int startPosition = 0;
    int length = 0;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int size = 0;
    int material = 0;
    float imageX = 0.0f, imageY = 0.0f, imageWidth = 1.0f, imageHeight = 1.0f;
    int flags = 0;
};

typedef dynamic_array<FormatChange> FormatChanges;

// Scans text[0..count) for tags. On invalid nesting the list comes back empty and false is returned.
bool ParseRichTextTags(const uint16_t* text, int count, FormatChanges& out);

// Checks that every tag is closed by its own kind in reverse order of opening.
bool CheckTagNesting(const FormatChanges& changes);

struct TextFormat
{
    int style = 0;
    ColorRGBA32 color;
    int size = 0;
    int material = 0;
};

// The formats in force while a text is laid out; the top entry applies to the current glyph.
class TextFormatStack
{
public:
    TextFormatStack();
    void Init(int style, ColorRGBA32 color, int size);
    void Apply(const FormatChange& change);
    const TextFormat& Top() const { return m_Stack.back(); }
    size_t Depth() const { return m_Stack.size(); }

private:
    dynamic_array<TextFormat> m_Stack;
};
