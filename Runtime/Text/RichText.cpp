#include "Runtime/Text/RichText.h"

#include <cstdlib>
#include <string>

namespace
{
enum TagId
{
    kTagBold, kTagItalic, kTagColor, kTagSize, kTagMaterial, kTagQuad, kTagX, kTagY, kTagWidth, kTagHeight,
    kTagCount
};

const char* const kTagNames[kTagCount] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};

inline char LowerAscii(uint16_t unit)
{
    char c = char(unit & 0xFF);
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Matches a name at p: true when its letters follow and the next character is one of the accepted
// terminators. On a match, p stands on that terminator.
bool MatchName(const uint16_t* text, int count, int& p, const char* name, bool allowEquals, bool allowSpace,
               bool allowClose)
{
    int q = p;
    for (const char* n = name; *n; ++n, ++q)
    {
        if (q >= count || LowerAscii(text[q]) != *n)
            return false;
    }
    if (q >= count)
        return false;
    const char next = char(text[q] & 0xFF);
    if ((allowEquals && next == '=') || (allowSpace && next == ' ') || (allowClose && next == '>'))
    {
        p = q;
        return true;
    }
    return false;
}

// Reads the tag name at p ('<' expected). Returns the tag id or -1; p then stands after the name.
int ParseTagName(const uint16_t* text, int count, int& p, bool& closing)
{
    if (p >= count || text[p] != '<' || p + 1 >= count)
        return -1;
    int q = p + 1;
    closing = text[q] == '/';
    if (closing)
        ++q;
    for (int id = 0; id < kTagCount; ++id)
    {
        int r = q;
        if (MatchName(text, count, r, kTagNames[id], !closing, id == kTagQuad, true))
        {
            p = r;
            return id;
        }
    }
    return -1;
}

// Reads a value up to '>' (and a space when stopAtSpace) or the end. p stands on the stop afterwards.
std::string ReadValue(const uint16_t* text, int count, int& p, bool stopAtSpace)
{
    std::string value;
    while (p < count)
    {
        const char c = char(text[p] & 0xFF);
        if (c == '>' || (stopAtSpace && c == ' '))
            break;
        value.push_back(c);
        ++p;
    }
    return value;
}

ColorRGBA32 ColorFromValue(std::string value)
{
    if (value.size() >= 3 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    ColorRGBA32 color;
    if (!ParseHtmlColor(value, color))
        color = ColorRGBA32(255, 255, 255, 255);
    return color;
}

// Decimal integer prefix; no digits gives 0. Saturates instead of overflowing.
int IntegerPrefix(const std::string& value)
{
    const char* s = value.c_str();
    char* end = nullptr;
    long long v = std::strtoll(s, &end, 10);
    if (end == s)
        return 0;
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return int(v);
}

void FloatPrefix(const std::string& value, float& out)
{
    const char* s = value.c_str();
    char* end = nullptr;
    float v = std::strtof(s, &end);
    if (end != s)
        out = v;
}

void ReadQuadAttributes(const uint16_t* text, int count, int& p, FormatChange& change)
{
    while (p < count && text[p] != '>')
    {
        int id = -1;
        for (int i = 0; i < kTagCount; ++i)
        {
            int r = p;
            if (MatchName(text, count, r, kTagNames[i], true, false, false))
            {
                p = r + 1; // past '='
                id = i;
                break;
            }
        }
        switch (id)
        {
            case kTagColor:
                change.flags |= kFormatColor;
                change.color = ColorFromValue(ReadValue(text, count, p, true));
                break;
            case kTagSize:
                change.flags |= kFormatSize;
                change.size = IntegerPrefix(ReadValue(text, count, p, true));
                break;
            case kTagMaterial:
                change.flags |= kFormatMaterial;
                change.material = IntegerPrefix(ReadValue(text, count, p, true));
                break;
            case kTagX: FloatPrefix(ReadValue(text, count, p, true), change.imageX); break;
            case kTagY: FloatPrefix(ReadValue(text, count, p, true), change.imageY); break;
            case kTagWidth: FloatPrefix(ReadValue(text, count, p, true), change.imageWidth); break;
            case kTagHeight: FloatPrefix(ReadValue(text, count, p, true), change.imageHeight); break;
            case kTagBold:
            case kTagItalic:
            case kTagQuad:
                break; // consumed without effect
            default:
                ++p;
                break;
        }
    }
}
} // namespace

bool ParseRichTextTags(const uint16_t* text, int count, FormatChanges& out)
{
    out.clear();
    int p = 0;
    while (p < count)
    {
        int q = p;
        bool closing = false;
        const int id = ParseTagName(text, count, q, closing);
        if (id < 0)
        {
            ++p;
            continue;
        }
        FormatChange change;
        change.startPosition = p;
        if (closing)
        {
            change.flags = (id < kTagX ? (1 << id) : 0) | kFormatClosing;
        }
        else
        {
            switch (id)
            {
                case kTagBold: change.flags = kFormatBold; break;
                case kTagItalic: change.flags = kFormatItalic; break;
                case kTagColor:
                    change.flags = kFormatColor;
                    ++q;
                    change.color = ColorFromValue(ReadValue(text, count, q, false));
                    break;
                case kTagSize:
                    change.flags = kFormatSize;
                    ++q;
                    change.size = IntegerPrefix(ReadValue(text, count, q, false));
                    break;
                case kTagMaterial:
                    change.flags = kFormatMaterial;
                    ++q;
                    change.material = IntegerPrefix(ReadValue(text, count, q, false));
                    break;
                case kTagQuad:
                    change.flags = kFormatImage;
                    ReadQuadAttributes(text, count, q, change);
                    break;
                default:
                    change.flags = kFormatClosing; // attribute names are not tags
                    break;
            }
        }
        change.length = q - p + 1;
        out.push_back(change);
        if (!closing && id == kTagQuad)
        {
            FormatChange close = change;
            close.flags |= kFormatClosing;
            close.length = 0;
            out.push_back(close);
        }
        p = q + 1;
    }
    if (!CheckTagNesting(out))
    {
        out.clear();
        return false;
    }
    return true;
}

bool CheckTagNesting(const FormatChanges& changes)
{
    dynamic_array<int> open(kMemFont);
    for (const FormatChange& change : changes)
    {
        if (!(change.flags & kFormatClosing))
        {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty() || open.back() != (change.flags & ~kFormatClosing))
            return false;
        open.pop_back();
    }
    return open.empty();
}

TextFormatStack::TextFormatStack() : m_Stack(kMemFont)
{
    Init(0, ColorRGBA32(255, 255, 255, 255), 0);
}

void TextFormatStack::Init(int style, ColorRGBA32 color, int size)
{
    m_Stack.clear();
    TextFormat format;
    format.style = style;
    format.color = color;
    format.size = size;
    format.material = 0;
    m_Stack.push_back(format);
}

void TextFormatStack::Apply(const FormatChange& change)
{
    if (change.flags & kFormatClosing)
    {
        // The base entry stays: a stray closing change cannot empty the stack.
        if (m_Stack.size() > 1)
            m_Stack.pop_back();
        return;
    }
    TextFormat format = m_Stack.back();
    format.style |= change.flags & (kFormatBold | kFormatItalic);
    if (change.flags & kFormatColor)
        format.color = change.color;
    if (change.flags & kFormatSize)
        format.size = change.size;
    if (change.flags & kFormatMaterial)
        format.material = change.material;
    m_Stack.push_back(format);
}
