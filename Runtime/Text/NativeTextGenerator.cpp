#include "Runtime/Text/NativeTextGenerator.h"

#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace
{
float NativeTextRound(float v, bool pixelCorrect)
{
    return pixelCorrect ? std::floor(v + 0.5f) : v;
}

int NativeTextScaledSize(int size, float scale)
{
    const double v = std::floor(double(size) * double(scale));
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, double(INT_MIN), double(kMaxFontSize)));
}
} // namespace

Vector2f GetAnchorOffset(float width, float height, int anchor, Vector2f pivot, bool pixelCorrect, float freeHeight)
{
    float column = 0.0f;
    if (anchor == kUpperCenter || anchor == kMiddleCenter || anchor == kLowerCenter)
        column = width / 2.0f;
    else if (anchor == kUpperRight || anchor == kMiddleRight || anchor == kLowerRight)
        column = width;
    float row = 0.0f;
    if (anchor == kLowerLeft || anchor == kLowerCenter || anchor == kLowerRight)
        row = freeHeight;
    else if (anchor == kMiddleLeft || anchor == kMiddleCenter || anchor == kMiddleRight)
        row = freeHeight / 2.0f;
    return Vector2f(NativeTextRound(column, pixelCorrect) - pivot.x * width,
                    NativeTextRound(row, pixelCorrect) - (1.0f - pivot.y) * height);
}

int Utf8LengthOfUtf16(const uint16_t* text, int count)
{
    int64_t bytes = 0;
    for (int i = 0; i < count; ++i)
    {
        const uint16_t unit = text[i];
        if (unit < 0x80)
            bytes += 1;
        else if (unit < 0x800)
            bytes += 2;
        else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            bytes += 4;
            ++i;
        }
        else
            bytes += 3;
    }
    return int(std::min<int64_t>(bytes, INT_MAX / 8));
}

NativeTextGenerator::NativeTextGenerator() : m_Vertices(kMemFont), m_Characters(kMemFont), m_Lines(kMemFont)
{
}

void NativeTextGenerator::ResetVertices(int n)
{
    const size_t wanted = size_t(std::max(n, 0)) * 4 + 4;
    if (wanted > m_Vertices.size())
        m_Vertices.resize_initialized(wanted, MakeDefaultUIVertex());
    else
        m_Vertices.resize_uninitialized(wanted);
}

void NativeTextGenerator::ResizeCharactersAndLines(int lines, int characters)
{
    m_Lines.resize_initialized(size_t(std::max(lines, 0)));
    m_Characters.resize_initialized(size_t(std::max(characters, 0)));
}

void NativeTextGenerator::Populate(const uint16_t* text, int count, const TextGenerationSettings& s)
{
    m_Valid = false;
    if (s.font == nullptr)
        return;

    const int column = (s.anchor >= 0 && s.anchor <= 8) ? s.anchor % 3 : 0;
    const int alignment = column == 1 ? kTextAlignCenter : column == 2 ? kTextAlignRight : kTextAlignLeft;

    const float lx = s.extents.x * s.scaleFactor + 0.0001f;
    const float ly = s.extents.y * s.scaleFactor + 0.0001f;
    const float widthLimit = s.horizontalOverflow == 1 ? FLT_MAX : lx;
    const float heightLimit = s.verticalOverflow == 1 ? FLT_MAX : ly;

    int start = NativeTextScaledSize(s.fontSize, s.scaleFactor);
    const int minSize = NativeTextScaledSize(s.minSize, s.scaleFactor);
    const int maxSize = NativeTextScaledSize(std::max(s.minSize, s.maxSize), s.scaleFactor);
    if (s.bestFit)
        start = std::max(minSize, std::min(maxSize, start));

    const int byteLength = Utf8LengthOfUtf16(text, count);
    ResetVertices(byteLength);

    int candidate = start, best = start, low = minSize, high = maxSize;
    float ratio = 1.0f;
    bool final = false;
    for (;;)
    {
        TextMeshGenerator generator(text, count, *s.font, s.color, start, widthLimit, heightLimit, s.richText,
                                    s.fontStyle, s.scaleFactor, s.lineSpacing, ratio, alignment, 4, true,
                                    s.generateOutOfBounds, m_Vertices);
        bool ok = generator.Prepare();
        if (ok)
            ok = generator.Generate();

        if (!s.bestFit || final)
        {
            m_FontSizeUsedForBestFit = s.bestFit ? candidate : start;
            int anchor = s.anchor;
            if (generator.GetCurrentLineHeight() > heightLimit && anchor >= kMiddleLeft && anchor <= kLowerRight)
                anchor %= 3;
            const Rectf bounds = generator.GetTextBounds();
            m_RectWidth = (s.horizontalOverflow == 1 && s.updateBounds) ? bounds.width : lx;
            m_RectHeight = (s.verticalOverflow == 1 && s.updateBounds) ? bounds.height : ly;
            const Vector2f offset =
                GetAnchorOffset(m_RectWidth, m_RectHeight, anchor, s.pivot, true, m_RectHeight - bounds.height);
            for (UIVertex& v : m_Vertices)
            {
                v.position.x += offset.x;
                v.position.y = -(v.position.y + offset.y);
            }
            const int characters = generator.GetCharacterCount();
            const int lines = int(generator.GetLineStarts().size());
            ResizeCharactersAndLines(lines, characters);
            for (int i = 0; i < characters; ++i)
            {
                const Vector2f& p = generator.GetCursorPositions()[size_t(i)];
                m_Characters[size_t(i)].cursorPos = Vector2f(p.x + offset.x, -(p.y + offset.y));
                m_Characters[size_t(i)].charWidth = generator.GetAdvances()[size_t(i)];
            }
            for (int j = 0; j < lines; ++j)
            {
                m_Lines[size_t(j)].startCharIdx = generator.GetLineStarts()[size_t(j)];
                const float h = generator.GetLineHeights()[size_t(j)];
                m_Lines[size_t(j)].height = std::isnan(h) ? 0 : int(std::clamp(h, float(INT_MIN), float(INT_MAX)));
            }
            m_VertexCount = generator.GetVertexCount();
            m_Vertices.resize_uninitialized(size_t(m_VertexCount));
            m_Valid = true;
            return;
        }

        if (ok)
        {
            best = candidate;
            low = candidate;
        }
        else
        {
            high = candidate - 1;
        }
        if (high < low)
            high = low = minSize;
        const int step = int(std::ceil(double(high - low) / 2.0));
        ResetVertices(byteLength);
        final = high == low;
        candidate = final ? best : low + step;
        ratio = start != 0 ? float(candidate) / float(start) : 0.0f;
    }
}
