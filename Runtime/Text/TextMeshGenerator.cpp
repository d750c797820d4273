#include "Runtime/Text/TextMeshGenerator.h"

#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <climits>
#include <cmath>

using TextRenderingPrivate::Font;

void ReplaceLoneSurrogates(const uint16_t* text, int count, dynamic_array<uint16_t>& out)
{
    out.resize_uninitialized(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        const uint16_t unit = text[i];
        uint16_t result = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF)
        {
            if (i + 1 >= count || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                result = 0xFFFD;
            else
            {
                out[size_t(i)] = unit;
                out[size_t(i) + 1] = text[i + 1];
                ++i;
                continue;
            }
        }
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
        {
            result = 0xFFFD;
        }
        out[size_t(i)] = result;
    }
}

TextMeshGenerator::TextMeshGenerator(const uint16_t* text, int count, Font& font, ColorRGBA32 color, int fontSize,
                                     float widthLimit, float heightLimit, bool richText, int fontStyle,
                                     float scaleFactor, float lineSpacing, float sizeRatio, int alignment, int tabSize,
                                     bool pixelCorrect, bool generateOutOfBounds, dynamic_array<UIVertex>& vertices)
    : m_Text(kMemFont)
    , m_Font(font)
    , m_Color(color)
    , m_FontSize(fontSize)
    , m_WidthLimit(widthLimit)
    , m_HeightLimit(heightLimit)
    , m_RichText(richText)
    , m_Style(fontStyle)
    , m_ScaleFactor(scaleFactor)
    , m_LineSpacing(lineSpacing)
    , m_SizeRatio(sizeRatio)
    , m_Alignment(alignment)
    , m_TabSize(tabSize)
    , m_PixelCorrect(pixelCorrect)
    , m_GenerateOutOfBounds(generateOutOfBounds)
    , m_Vertices(vertices)
    , m_Changes(kMemFont)
    , m_CursorPositions(kMemFont)
    , m_Advances(kMemFont)
    , m_CharacterLineHeights(kMemFont)
    , m_LineStarts(kMemFont)
    , m_LineHeights(kMemFont)
{
    ReplaceLoneSurrogates(text, count, m_Text);
    for (dynamic_array<uint16_t>& list : m_Indices)
        list.set_memory_label(kMemFont);
    const int size = m_FontSize != 0 ? m_FontSize : font.GetFontSize();
    const double base = std::floor(double(size) * double(m_SizeRatio) + 0.5);
    m_BaseSize = std::isnan(base) ? 0 : int(std::clamp(base, double(INT_MIN), double(INT_MAX)));
    m_Formats.Init(m_Style, m_Color, m_BaseSize);
}

static int TruncateToInt(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

float TextMeshGenerator::Round(float v) const
{
    return m_PixelCorrect ? std::floor(v + 0.5f) : v;
}

float TextMeshGenerator::LineHeightOfSize(int size) const
{
    const int fontSize = m_Font.GetFontSize();
    float height = m_Font.GetLineSpacing();
    if (size != 0 && fontSize != 0)
        height = float(std::min(size, kMaxFontSize)) * m_Font.GetLineSpacing() / float(fontSize);
    return Round(height * m_LineSpacing);
}

bool TextMeshGenerator::Prepare()
{
    const int count = int(m_Text.size());
    if (m_RichText)
        ParseRichTextTags(m_Text.data(), count, m_Changes);

    m_MaterialCount = 1;
    int smallest = INT_MAX;
    for (FormatChange& change : m_Changes)
    {
        if (change.flags & kFormatSize)
        {
            if (change.size != 0)
                change.size = TruncateToInt(double(change.size) * m_ScaleFactor * m_SizeRatio);
            else
                change.size = TruncateToInt(double(m_BaseSize) * m_ScaleFactor);
            smallest = std::min(smallest, change.size);
        }
        if (change.flags & (kFormatMaterial | kFormatImage))
        {
            if (uint32_t(change.material) >= uint32_t(kTextMeshMaxMaterials))
            {
                WarningString(Format("Only %d materials are allowed per TextMesh.", kTextMeshMaxMaterials));
                change.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }

    {
        const bool wasDisallowed = IsImmediateDestroyDisallowed();
        SetDisallowImmediateDestroy(true);
        const uint16_t space = ' ';
        FormatChanges none(kMemTempAlloc);
        m_Font.RequestCharacters(&space, 1, m_BaseSize, m_Style, none);
        m_Font.RequestCharacters(m_Text.data(), count, m_BaseSize, m_Style, m_Changes);
        SetDisallowImmediateDestroy(wasDisallowed);
    }

    float spaceAdvance = m_Font.GetCharacterAdvance(' ', m_BaseSize, m_Style);
    if (spaceAdvance == 0.0f)
        spaceAdvance = 4.0f;
    m_TabWidth = TruncateToInt(double(spaceAdvance) * double(m_TabSize));

    m_DefaultLineHeight = LineHeightOfSize(std::min(m_BaseSize, smallest));
    m_LineHeight = m_DefaultLineHeight;

    const int vertexRoom = int(std::max<size_t>(m_Vertices.size(), 4) - 4) / 4;
    m_MaxCharacters = std::min(vertexRoom, count);
    if (int64_t(m_MaxCharacters) * 4 + 4 >= 65536)
    {
        ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
        m_MaxCharacters = kTextMeshMaxCharacters;
    }

    m_CursorPositions.clear();
    m_CursorPositions.resize_initialized(size_t(m_MaxCharacters) + 1, Vector2f(0.0f, 0.0f));
    m_Advances.clear();
    m_Advances.resize_initialized(size_t(m_MaxCharacters) + 1, 0.0f);
    m_CharacterLineHeights.clear();
    m_PenX = 0.0f;
    m_PenY = 0.0f;
    m_VertexCursor = 0;
    m_Fits = m_DefaultLineHeight <= m_HeightLimit;
    return m_Fits;
}

bool TextMeshGenerator::Generate()
{
    const int count = m_MaxCharacters;
    for (int index = 0; index <= count; ++index)
    {
        ApplyFormatChanges(index);
        bool broke = true;
        if (index < count)
        {
            m_CursorPositions[size_t(index)] = Vector2f(m_PenX, m_PenY);
            switch (m_Text[size_t(index)])
            {
                case '\t':
                    if (!InsertTab(index))
                        return false;
                    break;
                case ' ':
                    InsertSpace(index);
                    break;
                case '\n':
                    broke = InsertLineBreak(index, false);
                    break;
                default:
                    if (!InsertCharacter(index))
                        return false;
                    break;
            }
        }
        else
        {
            m_CursorPositions[size_t(index)] = Vector2f(m_PenX, m_PenY);
            broke = InsertLineBreak(index, false);
        }
        if (!broke)
        {
            m_Fits = m_Fits && index == count;
            if (!m_GenerateOutOfBounds)
                return m_Fits;
        }
    }
    return m_Fits;
}

void TextMeshGenerator::ApplyFormatChanges(int& index)
{
    while (m_NextChange < m_Changes.size() && index >= m_Changes[m_NextChange].startPosition)
    {
        const FormatChange& change = m_Changes[m_NextChange];
        const int length = std::max(change.length, 0);
        index += length;
        if (index > m_MaxCharacters)
        {
            index = m_MaxCharacters;
            m_CharacterLineHeights.push_back(m_LineHeight);
            return;
        }
        for (int i = 0; i < length; ++i)
        {
            WriteDegenerateQuad();
            m_CharacterLineHeights.push_back(m_LineHeight);
        }
        m_Formats.Apply(change);
        if ((change.flags & (kFormatClosing | kFormatImage)) == kFormatImage && length > 0)
            WriteQuadImage(index, change);
        ++m_NextChange;
    }
    m_CharacterLineHeights.push_back(LineHeightOfSize(m_Formats.Top().size));
}

void TextMeshGenerator::WriteDegenerateQuad()
{
    if (size_t(m_VertexCursor) + 4 > m_Vertices.size())
        return;
    for (int i = 0; i < 4; ++i)
        m_Vertices[size_t(m_VertexCursor + i)].position = Vector3f(m_PenX, m_PenY, 0.0f);
    m_VertexCursor += 4;
}

void TextMeshGenerator::AddTriangles(int material, int base)
{
    if (uint32_t(material) >= uint32_t(kTextMeshMaxMaterials))
        material = 0;
    dynamic_array<uint16_t>& list = m_Indices[material];
    const uint16_t b = uint16_t(base);
    const uint16_t indices[6] = {uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3), b};
    list.insert(list.end(), indices, indices + 6);
}

void TextMeshGenerator::WriteQuadImage(int index, const FormatChange& change)
{
    const TextFormat& format = m_Formats.Top();
    const int fontSize = m_Font.GetFontSize();
    const float ascent = m_Font.GetAscent();
    float h = ascent;
    if (fontSize != 0)
        h = float(format.size != 0 ? format.size : fontSize) / float(fontSize) * ascent;
    const float w = change.imageHeight != 0.0f ? h * change.imageWidth / change.imageHeight : 0.0f;
    const int base = 4 * (index - 1);
    if (base < 0 || size_t(base) + 4 > m_Vertices.size())
        return;
    const float px = m_PenX, py = m_PenY;
    UIVertex* v = &m_Vertices[size_t(base)];
    v[0].position = Vector3f(px, py + ascent - h, 0.0f);
    v[1].position = Vector3f(px + w, py + ascent - h, 0.0f);
    v[2].position = Vector3f(px + w, py + ascent, 0.0f);
    v[3].position = Vector3f(px, py + ascent, 0.0f);
    const float qx = change.imageX, qy = change.imageY, qw = change.imageWidth, qh = change.imageHeight;
    v[0].uv0 = Vector2f(qx, qy + qh);
    v[1].uv0 = Vector2f(qx + qw, qy + qh);
    v[2].uv0 = Vector2f(qx + qw, qy);
    v[3].uv0 = Vector2f(qx, qy);
    for (int i = 0; i < 4; ++i)
        v[i].color = format.color;
    AddTriangles(format.material, base);
    m_PenX += Round(w);
    m_LineWidth = m_PenX;
    // An image raises its line to its own height.
    m_LineHeight = std::max(m_LineHeight, h);
}

bool TextMeshGenerator::InsertCharacter(int index)
{
    const TextFormat& format = m_Formats.Top();
    const int character = CharacterAtUnit(m_Text.data(), int(m_Text.size()), index);
    Rectf vert, uv;
    bool flipped = false;
    m_Font.GetCharacterRenderInfo(character, format.size, format.style, vert, uv, flipped);
    float advance = m_Font.GetCharacterAdvance(character, format.size, format.style);
    if (m_PixelCorrect)
    {
        advance = Round(advance);
        vert = Rectf(Round(vert.x), Round(vert.y), Round(vert.width), Round(vert.height));
    }
    m_Advances[size_t(index)] = advance;

    const dynamic_array<KerningPair>& kerning = m_Font.GetKerningValues();
    if (!kerning.empty() && m_PreviousChar != -1 && m_PreviousChar <= 0xFFFF && character <= 0xFFFF)
    {
        float value = 0.0f;
        if (KerningTableFind(kerning.data(), kerning.size(), uint16_t(m_PreviousChar), uint16_t(character), value))
        {
            const int fontSize = m_Font.GetFontSize();
            float k = value;
            if (m_BaseSize != 0 && fontSize != 0)
                k = Round(value * float(m_BaseSize) / float(fontSize));
            m_PenX += k;
            m_LineWidth += k;
            m_WordWidth += k;
        }
    }

    if (size_t(m_VertexCursor) + 4 <= m_Vertices.size())
    {
        const float px = m_PenX, py = m_PenY;
        UIVertex* v = &m_Vertices[size_t(m_VertexCursor)];
        v[0].position = Vector3f(px + vert.x, py - vert.y, 0.0f);
        v[1].position = Vector3f(px + vert.x + vert.width, py - vert.y, 0.0f);
        v[2].position = Vector3f(px + vert.x + vert.width, py - (vert.y + vert.height), 0.0f);
        v[3].position = Vector3f(px + vert.x, py - (vert.y + vert.height), 0.0f);
        v[1].uv0 = Vector2f(uv.x + uv.width, uv.y + uv.height);
        v[3].uv0 = Vector2f(uv.x, uv.y);
        Vector2f corner0(uv.x, uv.y + uv.height), corner2(uv.x + uv.width, uv.y);
        if (flipped)
            std::swap(corner0, corner2);
        v[0].uv0 = corner0;
        v[2].uv0 = corner2;
        for (int i = 0; i < 4; ++i)
            v[i].color = format.color;
        AddTriangles(format.material, m_VertexCursor);
        m_VertexCursor += 4;
    }

    if (size_t(index) < m_CharacterLineHeights.size())
        m_LineHeight = std::max(m_LineHeight, m_CharacterLineHeights[size_t(index)]);

    if (m_WidthLimit > 0.0f && m_PenX + advance > m_WidthLimit)
    {
        if (!Wrap(index))
            return false;
    }
    m_PenX += advance;
    m_WordWidth += advance;
    m_LineWidth += advance;
    m_SpaceWidth = 0.0f;
    m_SpaceCount = 0;
    m_PreviousChar = character;
    return true;
}

void TextMeshGenerator::InsertSpace(int index)
{
    WriteDegenerateQuad();
    const TextFormat& format = m_Formats.Top();
    const float advance = m_Font.GetCharacterAdvance(' ', format.size, format.style);
    m_Advances[size_t(index)] = advance;
    if (m_SpaceWidth == 0.0f)
    {
        m_SpacePenX = m_PenX;
        m_SpaceStart = index;
    }
    m_SpaceWidth += advance;
    m_SpaceCount += 1;
    m_LineWidth += advance;
    m_WordStart = index + 1;
    m_WordWidth = 0.0f;
    m_WordPenX = m_PenX + advance;
    m_PenX += advance;
}

bool TextMeshGenerator::InsertTab(int index)
{
    if (m_SpaceWidth == 0.0f)
    {
        m_SpacePenX = m_PenX;
        m_SpaceStart = index;
    }
    m_SpaceCount = 0;
    m_SpaceWidth = 0.0f;

    int64_t stop = 0;
    if (m_TabWidth != 0)
    {
        double steps = std::floor(double(m_PenX) / double(m_TabWidth));
        // A pen that is not a number (advances of a damaged font) stops at the first tab.
        if (std::isnan(steps))
            steps = 0.0;
        stop = int64_t(m_TabWidth) * (int64_t(std::clamp(steps, -1e15, 1e15)) + 1);
    }
    // A tab past the width limit breaks the line; a line below the height limit means the text does
    // not fit, and it goes on only when generating out of bounds.
    if (m_WidthLimit > 0.0f && float(stop) > m_WidthLimit)
    {
        if (InsertLineBreak(index, true))
            return true;
        m_Fits = false;
        return m_GenerateOutOfBounds;
    }
    m_PenX = float(stop);
    m_LineWidth = m_PenX;
    WriteDegenerateQuad();
    m_WordStart = index + 1;
    m_WordWidth = 0.0f;
    m_WordPenX = m_PenX;
    return true;
}

void TextMeshGenerator::StartNewLine(int index)
{
    m_PenX = 0.0f;
    m_LineWidth = 0.0f;
    m_SpaceWidth = 0.0f;
    m_SpaceCount = 0;
    m_LineHeight = m_DefaultLineHeight;
    m_LineStart = m_WordStart = m_SpaceStart = index + 1;
}

bool TextMeshGenerator::InsertLineBreak(int index, bool moveCursors)
{
    WriteDegenerateQuad();
    m_Advances[size_t(index)] = 0.0f;
    AlignLine(m_LineStart, index - m_LineStart + 1, m_LineWidth);
    const float d = GetLineOffset(m_LineHeight);
    if (d != 0.0f)
        MoveCharacters(m_LineStart, index, 0.0f, d, moveCursors);
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(m_LineHeight);
    m_LargestWidth = std::max(m_LargestWidth, m_LineWidth);
    m_PenY += m_LineHeight;
    const float next = size_t(index) < m_CharacterLineHeights.size() ? m_CharacterLineHeights[size_t(index)] : m_LineHeight;
    bool fitted = true;
    if (m_PenY + next > m_HeightLimit)
    {
        fitted = false;
        if (!m_GenerateOutOfBounds)
            return false;
    }
    StartNewLine(index);
    return fitted;
}

float TextMeshGenerator::MaxCharacterLineHeight(int first, int last) const
{
    float result = 0.0f;
    for (int i = std::max(first, 0); i <= last && size_t(i) < m_CharacterLineHeights.size(); ++i)
        result = std::max(result, m_CharacterLineHeights[size_t(i)]);
    return result;
}

bool TextMeshGenerator::Wrap(int index)
{
    if (m_WordStart == m_LineStart)
    {
        const int oldWordStart = m_WordStart;
        m_WordStart = index;
        m_WordWidth = 0.0f;
        m_WordPenX = m_PenX;
        m_SpaceStart = oldWordStart;
        m_SpacePenX = m_PenX;
    }
    // The finished line's height always takes its first character.
    float finished = MaxCharacterLineHeight(m_LineStart, std::max(m_LineStart, m_WordStart - 1));
    const float next = std::max(m_DefaultLineHeight, MaxCharacterLineHeight(m_WordStart, index));
    bool truncate = false;
    if (m_PenY + finished + next > m_HeightLimit)
    {
        m_Fits = false;
        if (!m_GenerateOutOfBounds)
        {
            truncate = true;
            finished = std::max(finished, MaxCharacterLineHeight(m_WordStart, index - 1));
        }
    }
    const float d = GetLineOffset(finished);
    if (d != 0.0f)
        MoveCharacters(m_LineStart, truncate ? index - 1 : m_WordStart - 1, 0.0f, d, true);
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(finished);

    if (truncate)
    {
        m_VertexCursor = std::max(0, m_VertexCursor - 4);
        AlignLine(m_LineStart, index - m_LineStart - m_SpaceCount, m_PenX - m_SpaceWidth);
        m_LargestWidth = std::max(m_LargestWidth, m_PenX);
        m_PenY += finished;
        return false;
    }

    AlignLine(m_LineStart, m_WordStart - m_LineStart, m_SpacePenX);
    m_LargestWidth = std::max(m_LargestWidth, m_WordPenX);
    m_PenY += finished;
    MoveCharacters(m_WordStart, index, -m_WordPenX, finished, true);
    m_PenX -= m_WordPenX;
    m_LineWidth = m_WordWidth;
    m_LineStart = m_SpaceStart = m_WordStart;
    m_WordPenX = 0.0f;
    return true;
}

void TextMeshGenerator::AlignLine(int lineStart, int count, float width)
{
    float dx = 0.0f;
    if (m_Alignment == kTextAlignCenter)
        dx = Round(-width / 2.0f);
    else if (m_Alignment == kTextAlignRight)
        dx = -width;
    else
        return;
    if (dx == 0.0f || count <= 0)
        return;
    MoveCharacters(lineStart, lineStart + count - 1, dx, 0.0f, true);
}

void TextMeshGenerator::MoveCharacters(int first, int last, float dx, float dy, bool cursors)
{
    first = std::max(first, 0);
    for (int i = first; i <= last; ++i)
    {
        const size_t base = size_t(i) * 4;
        if (base + 4 <= size_t(m_VertexCursor) && base + 4 <= m_Vertices.size())
        {
            for (size_t k = 0; k < 4; ++k)
            {
                m_Vertices[base + k].position.x += dx;
                m_Vertices[base + k].position.y += dy;
            }
        }
        if (cursors && size_t(i) < m_CursorPositions.size())
        {
            m_CursorPositions[size_t(i)].x += dx;
            m_CursorPositions[size_t(i)].y += dy;
        }
    }
}

float TextMeshGenerator::GetLineOffset(float lineHeight) const
{
    if (m_Font.IsDynamic())
    {
        const float r = m_LineSpacing != 0.0f ? lineHeight / m_LineSpacing : 0.0f;
        const float fontLineSpacing = m_Font.GetLineSpacing();
        if (fontLineSpacing == 0.0f || std::isnan(fontLineSpacing))
            return 0.0f;
        return Round(m_Font.GetAscent() * (r / fontLineSpacing - 1.0f));
    }
    return lineHeight - m_DefaultLineHeight;
}

Rectf TextMeshGenerator::GetTextBounds() const
{
    const float largest = m_LargestWidth;
    const float width = m_PixelCorrect ? std::floor(largest + 0.5f) : largest;
    switch (m_Alignment)
    {
        case kTextAlignLeft:
            return Rectf(0.0f, 0.0f, width, m_PenY);
        case kTextAlignCenter:
            return Rectf(Round(-(largest / 2.0f)), 0.0f, width, m_PenY);
        case kTextAlignRight:
            return Rectf(-width, 0.0f, width, m_PenY);
        default:
            return Rectf(0.0f, 0.0f, 0.0f, m_PenY);
    }
}
