#include "Runtime/Text/FontCharacters.h"

#include "Runtime/Utilities/Log.h"

#include <cmath>

int SaturateFontSize(float size)
{
    if (std::isnan(size) || size <= 0.0f)
        return 0;
    if (size >= float(kMaxFontSize))
        return kMaxFontSize;
    return int(size);
}

FontCharacterTable::FontCharacterTable() : m_Cache(kMemFont), m_Rects(kMemFont)
{
}

int FontCharacterTable::ConvertCharacter(int character) const
{
    int c = character;
    if (convertCase == 2)
    {
        c = int(int8_t(uint8_t(character & 0xFF)));
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
    }
    else if (convertCase == 1)
    {
        c = int(int8_t(uint8_t(character & 0xFF)));
        if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
    }
    return int(uint32_t(c) - uint32_t(asciiStartOffset));
}

FontCharacterTable::Key FontCharacterTable::MakeKey(int character, int size, int style) const
{
    if (size == fontSize)
        size = 0;
    if (size > kMaxFontSize)
        size = kMaxFontSize;
    if (size < 0)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorString("Font size and style overrides are only supported for dynamic fonts.");
        size = 0;
        style = 0;
    }
    return Key{uint32_t(ConvertCharacter(character)), size, style};
}

static bool KeyLess(const CharacterInfo& a, uint32_t index, int size, int style)
{
    if (a.index != index)
        return a.index < index;
    if (a.size != size)
        return a.size < size;
    return a.style < style;
}

size_t FontCharacterTable::LowerBound(const Key& key) const
{
    size_t low = 0, high = m_Cache.size();
    while (low < high)
    {
        const size_t mid = low + (high - low) / 2;
        if (KeyLess(m_Cache[mid], key.index, key.size, key.style))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

const CharacterInfo* FontCharacterTable::FindInCache(const Key& key) const
{
    const size_t at = LowerBound(key);
    if (at < m_Cache.size() && m_Cache[at].index == key.index && m_Cache[at].size == key.size &&
        m_Cache[at].style == key.style)
        return &m_Cache[at];
    return nullptr;
}

void FontCharacterTable::StoreCharacterLookup(const CharacterInfo& info)
{
    if (info.index < 256 && info.size == 0 && info.style == 0)
    {
        m_Ascii[info.index] = info;
        return;
    }
    const Key key{info.index, info.size, info.style};
    if (FindInCache(key) != nullptr)
        return; // the first record of a key stays
    m_Cache.insert(m_Cache.begin() + LowerBound(key), info);
}

void FontCharacterTable::SetCharacterRects(const CharacterInfo* rects, size_t count)
{
    m_Rects.assign(rects, rects + count);
    RebuildCharacterLookup();
}

void FontCharacterTable::RebuildCharacterLookup()
{
    for (CharacterInfo& entry : m_Ascii)
        entry = CharacterInfo();
    m_Cache.clear();
    for (size_t i = 0; i < m_Rects.size(); ++i)
    {
        CharacterInfo& info = m_Rects[i];
        if (info.index == 0xFFFFFFFFu)
            info.index = uint32_t(i);
        StoreCharacterLookup(info);
    }
}

void FontCharacterTable::AddCharacter(const CharacterInfo& info)
{
    m_Rects.push_back(info);
    StoreCharacterLookup(info);
}

void FontCharacterTable::ClearCharacters()
{
    m_Rects.clear();
    RebuildCharacterLookup();
}

// A plain character of the first 256 is in the fixed table, any other in the cache.
const CharacterInfo* FontCharacterTable::Find(int character, int size, int style) const
{
    const Key key = MakeKey(character, size, style);
    if (key.index < 256 && key.size == 0 && key.style == 0)
        return &m_Ascii[key.index];
    return FindInCache(key);
}

void FontCharacterTable::GetCharacterRenderInfo(int character, int size, int style, Rectf& vert, Rectf& uv,
                                                bool& flipped) const
{
    const CharacterInfo* info = Find(character, size, style);
    if (info == nullptr)
    {
        vert = Rectf();
        uv = Rectf();
        flipped = false;
        return;
    }
    vert = info->vert;
    uv = info->uv;
    flipped = info->flipped;
}

bool FontCharacterTable::HasCharacterInTexture(int character, int size, int style, int frame)
{
    const Key key = MakeKey(character, size, style);
    CharacterInfo* info = nullptr;
    if (key.index < 256 && key.size == 0 && key.style == 0 && m_Ascii[key.index].width != 0.0f)
        info = &m_Ascii[key.index];
    else
        info = const_cast<CharacterInfo*>(FindInCache(key));
    if (info == nullptr)
        return false;
    info->lastUsedFrame = frame;
    return true;
}

bool FontCharacterTable::HasCharacter(int character, int size, int style, int frame)
{
    if (IsDynamic())
        return character >= 32;
    return HasCharacterInTexture(character, size, style, frame);
}

float FontCharacterTable::GetCharacterAdvance(int character, int size, int style) const
{
    const CharacterInfo* info = Find(character, size, style);
    return info == nullptr ? 0.0f : info->width * kerning;
}

bool KerningTableFind(const KerningPair* pairs, size_t count, uint16_t previous, uint16_t current, float& value)
{
    const std::pair<uint16_t, uint16_t> key(previous, current);
    size_t low = 0, high = count;
    while (low < high)
    {
        const size_t mid = low + (high - low) / 2;
        if (pairs[mid].first < key)
            low = mid + 1;
        else
            high = mid;
    }
    if (low < count && pairs[low].first == key)
    {
        value = pairs[low].second;
        return true;
    }
    return false;
}

float FontSizePerLineSpacing(float x, int fontSize, float lineSpacing)
{
    if (lineSpacing == 0.0f || std::isnan(lineSpacing))
        return 0.0f;
    return x * float(fontSize) / lineSpacing;
}

bool ConvertGridFont(int countX, int countY, const std::vector<std::pair<int, float>>& perCharacterKerning,
                     int asciiStartOffset, dynamic_array<CharacterInfo>& rects, float& pixelScale)
{
    if (countX <= 0 || countY <= 0 || int64_t(countX) * int64_t(countY) > kMaxGridFontCells)
        return false;
    pixelScale = -float(countX);
    const int cells = countX * countY;
    for (int i = 0; i < cells; ++i)
    {
        CharacterInfo info;
        info.index = uint32_t(i);
        info.uv.x = float(i % countX) / float(countX);
        info.uv.y = 1.0f - float(i / countX) / float(countY) - 1.0f / float(countY);
        info.uv.width = 1.0f / float(countX);
        info.uv.height = 1.0f / float(countY);
        info.vert = Rectf(0.0f, 0.0f, 1.0f, -1.0f);
        info.width = 1.0f;
        for (const auto& entry : perCharacterKerning)
        {
            if (int64_t(entry.first) - int64_t(asciiStartOffset) == i)
                info.width = entry.second;
        }
        rects.push_back(info);
    }
    return true;
}

void FinishGridFontScale(float& pixelScale, int textureWidth, dynamic_array<CharacterInfo>& rects,
                         float& lineSpacing)
{
    if (!(pixelScale < 0.0f))
        return;
    float scale = textureWidth > 0 ? -pixelScale / float(textureWidth) : 1.0f;
    if (!(scale > 0.0f) || std::isinf(scale))
        scale = 1.0f;
    pixelScale = scale;
    for (CharacterInfo& info : rects)
    {
        info.vert = Rectf(0.0f, 0.0f, 1.0f / scale, -1.0f / scale);
        info.width /= scale;
    }
    lineSpacing /= scale;
}
