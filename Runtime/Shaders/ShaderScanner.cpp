#include "Runtime/Shaders/ShaderScanner.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "Runtime/Shaders/ShaderErrors.h"

namespace
{
struct Keyword
{
    int token;
    int value;
    int next; // lexical state after the token, -1 unchanged
};

// Open addressing over lower-case keyword texts; the hash is computed while the word is lowered.
class KeywordTable
{
public:
    static uint32_t Hash(const char* text, size_t length)
    {
        uint32_t h = 2166136261u;
        for (size_t i = 0; i < length; ++i)
            h = (h ^ uint8_t(text[i])) * 16777619u;
        return h;
    }
    Keyword& operator[](std::string_view key)
    {
        uint32_t h = Hash(key.data(), key.size());
        for (size_t i = h & kMask;; i = (i + 1) & kMask)
        {
            Slot& slot = m_Slots[i];
            if (slot.length == 0)
            {
                std::memcpy(slot.text, key.data(), key.size());
                slot.length = uint8_t(key.size());
                return slot.keyword;
            }
            if (slot.length == key.size() && std::memcmp(slot.text, key.data(), key.size()) == 0)
                return slot.keyword;
        }
    }
    const Keyword* Find(const char* text, size_t length, uint32_t h) const
    {
        for (size_t i = h & kMask;; i = (i + 1) & kMask)
        {
            const Slot& slot = m_Slots[i];
            if (slot.length == 0)
                return nullptr;
            if (slot.length == length && std::memcmp(slot.text, text, length) == 0)
                return &slot.keyword;
        }
    }
    // The same for a word of at most kPaddedLength characters held zero-padded in kPaddedLength bytes:
    // three word compares instead of a byte compare.
    static constexpr size_t kPaddedLength = 24;
    const Keyword* FindPadded(const char* padded, size_t length, uint32_t h) const
    {
        uint64_t key[3];
        std::memcpy(key, padded, sizeof(key));
        for (size_t i = h & kMask;; i = (i + 1) & kMask)
        {
            const Slot& slot = m_Slots[i];
            if (slot.length == 0)
                return nullptr;
            if (slot.length == length)
            {
                uint64_t text[3];
                std::memcpy(text, slot.text, sizeof(text));
                if (((text[0] ^ key[0]) | (text[1] ^ key[1]) | (text[2] ^ key[2])) == 0)
                    return &slot.keyword;
            }
        }
    }

private:
    static constexpr size_t kSlots = 512; // at most about 200 keywords per state
    static constexpr size_t kMask = kSlots - 1;
    struct Slot
    {
        char text[31] = {}; // zero-padded
        uint8_t length = 0;
        Keyword keyword{0, 0, -1};
    };
    Slot m_Slots[kSlots];
};

struct KeywordSpec
{
    const char* text;
    int token;
    int value;
    int next;
};

// Recognised in LexGeneral, LexTexGen, LexBindChannel, LexCompare and LexColorMask.
const KeywordSpec kGeneral[] = {
    {"properties", kTokProperties, 0, -1}, {"range", kTokRange, 0, -1}, {"bindchannels", kTokBindChannels, 0, -1},
    {"tags", kTokTags, 0, -1}, {"lod", kTokLod, 0, -1}, {"shader", kTokShader, 0, -1},
    {"subshader", kTokSubShader, 0, -1}, {"category", kTokCategory, 0, -1}, {"fallback", kTokFallback, 0, -1},
    {"dependency", kTokDependency, 0, -1}, {"customeditor", kTokCustomEditor, 0, -1},
    {"separatespecular", kTokSeparateSpecular, 0, -1}, {"offset", kTokOffset, 0, -1}, {"name", kTokName, 0, -1},
    {"zwrite", kTokZWrite, 0, -1}, {"alphatomask", kTokAlphaToMask, 0, -1}, {"cull", kTokCull, 0, -1},
    {"material", kTokMaterial, 0, -1}, {"ambient", kTokAmbient, 0, -1}, {"diffuse", kTokDiffuse, 0, -1},
    {"specular", kTokSpecular, 0, -1}, {"emission", kTokEmission, 0, -1}, {"shininess", kTokShininess, 0, -1},
    {"lighting", kTokLighting, 0, -1}, {"gpuprogramid", kTokGpuProgramID, 0, -1},
    {"on", kTokTrue, 0, -1}, {"true", kTokTrue, 0, -1}, {"off", kTokFalse, 0, -1}, {"false", kTokFalse, 0, -1},
    {"color", kTokColor, 0, -1}, {"bind", kTokBind, 0, LexBindChannel}, {"ztest", kTokZTest, 0, LexCompare},
    {"alphatest", kTokAlphaTest, 0, LexCompare}, {"fog", kTokFog, 0, LexFog}, {"stencil", kTokStencil, 0, LexStencil},
    {"colormask", kTokColorMask, 0, LexColorMask}, {"colormaterial", kTokColorMaterial, 0, LexColorMaterial},
    {"blend", kTokBlend, 0, LexGeneral}, {"blendop", kTokBlendOp, 0, LexGeneral}, {"pass", kTokPass, 0, LexGeneral},
    {"grabpass", kTokGrabPass, 0, LexGeneral}, {"usepass", kTokUsePass, 0, LexGeneral},
    {"program", kTokProgram, 0, LexGeneral}, {"subprogram", kTokSubProgram, 0, LexGeneral},
    {"front", kTokCullFace, 1, -1}, {"back", kTokCullFace, 2, -1},
    {"zero", kTokBlendFactor, 0, -1}, {"one", kTokBlendFactor, 1, -1}, {"dstcolor", kTokBlendFactor, 2, -1},
    {"srccolor", kTokBlendFactor, 3, -1}, {"oneminusdstcolor", kTokBlendFactor, 4, -1},
    {"srcalpha", kTokBlendFactor, 5, -1}, {"oneminussrccolor", kTokBlendFactor, 6, -1},
    {"dstalpha", kTokBlendFactor, 7, -1}, {"oneminusdstalpha", kTokBlendFactor, 8, -1},
    {"srcalphasaturate", kTokBlendFactor, 9, -1}, {"oneminussrcalpha", kTokBlendFactor, 10, -1},
    {"constantcolor", kTokBlendFactor, 1, -1}, {"oneminusconstantcolor", kTokBlendFactor, 0, -1},
    {"constantalpha", kTokBlendFactor, 1, -1}, {"oneminusconstantalpha", kTokBlendFactor, 0, -1},
    {"add", kTokBlendOpValue, 0, -1}, {"sub", kTokBlendOpValue, 1, -1}, {"revsub", kTokBlendOpValue, 2, -1},
    {"min", kTokBlendOpValue, 3, -1}, {"max", kTokBlendOpValue, 4, -1}, {"logicalclear", kTokBlendOpValue, 5, -1},
    {"logicalset", kTokBlendOpValue, 6, -1}, {"logicalcopy", kTokBlendOpValue, 7, -1},
    {"logicalcopyinverted", kTokBlendOpValue, 8, -1}, {"logicalnoop", kTokBlendOpValue, 9, -1},
    {"logicalinvert", kTokBlendOpValue, 10, -1}, {"logicaland", kTokBlendOpValue, 11, -1},
    {"logicalnand", kTokBlendOpValue, 12, -1}, {"logicalor", kTokBlendOpValue, 13, -1},
    {"logicalnor", kTokBlendOpValue, 14, -1}, {"logicalxor", kTokBlendOpValue, 15, -1},
    {"logicalequiv", kTokBlendOpValue, 16, -1}, {"logicalandreverse", kTokBlendOpValue, 17, -1},
    {"logicalandinverted", kTokBlendOpValue, 18, -1}, {"logicalorreverse", kTokBlendOpValue, 19, -1},
    {"logicalorinverted", kTokBlendOpValue, 20, -1}, {"multiply", kTokBlendOpValue, 21, -1},
    {"screen", kTokBlendOpValue, 22, -1}, {"overlay", kTokBlendOpValue, 23, -1}, {"darken", kTokBlendOpValue, 24, -1},
    {"lighten", kTokBlendOpValue, 25, -1}, {"colordodge", kTokBlendOpValue, 26, -1},
    {"colorburn", kTokBlendOpValue, 27, -1}, {"hardlight", kTokBlendOpValue, 28, -1},
    {"softlight", kTokBlendOpValue, 29, -1}, {"difference", kTokBlendOpValue, 30, -1},
    {"exclusion", kTokBlendOpValue, 31, -1}, {"hslhue", kTokBlendOpValue, 32, -1},
    {"hslsaturation", kTokBlendOpValue, 33, -1}, {"hslcolor", kTokBlendOpValue, 34, -1},
    {"hslluminosity", kTokBlendOpValue, 35, -1},
};

// Recognised in LexGeneral and LexTextureStage.
const KeywordSpec kGeneralAndStage[] = {
    {"settexture", kTokSetTexture, 0, LexTextureStage}, {"2d", kTokTextureDimension, 2, LexTextureStage},
    {"rect", kTokTextureDimension, 2, LexTextureStage}, {"3d", kTokTextureDimension, 3, LexTextureStage},
    {"cube", kTokTextureDimension, 4, LexTextureStage}, {"any", kTokTextureDimension, 5, LexTextureStage},
    {"float", kTokFloat, 0, -1}, {"int", kTokFloat, 0, -1}, {"vector", kTokVector, 0, -1},
    {"matrix", kTokMatrix, 0, -1}, {"matrixhalf", kTokMatrixHalf, 0, -1}, {"keywords", kTokKeywords, 0, -1},
    {"constbuffer", kTokConstBuffer, 0, -1}, {"bindcb", kTokBindCB, 0, -1}, {"setbuffer", kTokSetBuffer, 0, -1},
    {"vectorint", kTokVectorInt, 0, -1}, {"scalarint", kTokScalarInt, 0, -1}, {"vectorbool", kTokVectorBool, 0, -1},
    {"scalarbool", kTokScalarBool, 0, -1}, {"vectorhalf", kTokVectorHalf, 0, -1},
    {"scalarhalf", kTokScalarHalf, 0, -1}, {"vectorshort", kTokVectorShort, 0, -1},
    {"scalarshort", kTokScalarShort, 0, -1},
};

const KeywordSpec kTextureStage[] = {
    {"bind", kTokBind, 0, -1}, {"constantcolor", kTokConstantColor, 0, -1}, {"combine", kTokCombine, 0, -1},
    {"one", kTokOne, 0, -1}, {"quad", kTokQuad, 0, -1}, {"double", kTokDouble, 0, -1}, {"lerp", kTokLerp, 0, -1},
    {"dot3", kTokDot3, 0, -1}, {"dot3rgba", kTokDot3RGBA, 0, -1}, {"lightmapmode", kTokLightmapMode, 0, -1},
    {"previous", kTokCombinerSource, 0, -1}, {"texture", kTokCombinerSource, 1, -1},
    {"constant", kTokCombinerSource, 2, -1}, {"primary", kTokCombinerSource, 3, -1},
    {"previous alpha", kTokCombinerSource, 4, -1}, {"texture alpha", kTokCombinerSource, 5, -1},
    {"constant alpha", kTokCombinerSource, 6, -1}, {"primary alpha", kTokCombinerSource, 7, -1},
    {"texgen", kTokTexGen, 0, LexTexGen},
};

const KeywordSpec kTexGen[] = {
    {"spheremap", kTokTexGenMode, 0, LexTextureStage}, {"eyelinear", kTokTexGenMode, 0, LexTextureStage},
    {"cubereflect", kTokTexGenMode, 0, LexTextureStage}, {"cubenormal", kTokTexGenMode, 0, LexTextureStage},
    {"objectlinear", kTokTexGenMode, 0, LexTextureStage},
};

const KeywordSpec kFog[] = {
    {"color", kTokColor, 0, -1}, {"mode", kTokMode, 0, -1}, {"density", kTokDensity, 0, -1},
    {"range", kTokRange, 0, -1}, {"off", kTokFogMode, 0, -1}, {"linear", kTokFogMode, 1, -1},
    {"exp", kTokFogMode, 2, -1}, {"exp2", kTokFogMode, 3, -1}, {"global", kTokFogMode, -1, -1},
};

const KeywordSpec kCompareFuncs[] = {
    {"never", kTokCompareFunc, 1, -1}, {"less", kTokCompareFunc, 2, -1}, {"equal", kTokCompareFunc, 3, -1},
    {"lequal", kTokCompareFunc, 4, -1}, {"greater", kTokCompareFunc, 5, -1}, {"notequal", kTokCompareFunc, 6, -1},
    {"gequal", kTokCompareFunc, 7, -1}, {"always", kTokCompareFunc, 8, -1},
};

const KeywordSpec kStencil[] = {
    {"ref", kTokRef, 0, -1}, {"readmask", kTokReadMask, 0, -1}, {"writemask", kTokWriteMask, 0, -1},
    {"comp", kTokComp, 0, -1}, {"compfront", kTokCompFront, 0, -1}, {"compback", kTokCompBack, 0, -1},
    {"fail", kTokFail, 0, -1}, {"zfail", kTokZFail, 0, -1}, {"passfront", kTokPassFront, 0, -1},
    {"failfront", kTokFailFront, 0, -1}, {"zfailfront", kTokZFailFront, 0, -1}, {"passback", kTokPassBack, 0, -1},
    {"failback", kTokFailBack, 0, -1}, {"zfailback", kTokZFailBack, 0, -1}, {"pass", kTokStencilPass, 0, -1},
    {"keep", kTokStencilOp, 0, -1}, {"zero", kTokStencilOp, 1, -1}, {"replace", kTokStencilOp, 2, -1},
    {"incrsat", kTokStencilOp, 3, -1}, {"decrsat", kTokStencilOp, 4, -1}, {"invert", kTokStencilOp, 5, -1},
    {"incrwrap", kTokStencilOp, 6, -1}, {"decrwrap", kTokStencilOp, 7, -1},
};

struct Tables
{
    KeywordTable states[kLexStateCount];
    size_t longest = 0;

    template<size_t N>
    void Add(int state, const KeywordSpec (&specs)[N], bool skipColor = false)
    {
        for (const KeywordSpec& s : specs)
        {
            if (skipColor && std::strcmp(s.text, "color") == 0)
                continue;
            states[state][s.text] = Keyword{s.token, s.value, s.next};
            longest = std::max(longest, std::strlen(s.text));
        }
    }

    Tables()
    {
        for (int s : {LexGeneral, LexTexGen, LexBindChannel, LexCompare, LexColorMask})
            Add(s, kGeneral, s == LexBindChannel);
        Add(LexGeneral, kGeneralAndStage);
        Add(LexTextureStage, kGeneralAndStage);
        Add(LexTextureStage, kTextureStage);
        Add(LexTexGen, kTexGen);
        Add(LexFog, kFog);
        Add(LexStencil, kStencil);
        Add(LexStencil, kCompareFuncs);
        for (const KeywordSpec& s : kCompareFuncs)
            states[LexCompare][s.text] = Keyword{s.token, s.value, LexGeneral};
        states[LexBindChannel]["vertex"] = Keyword{kTokChannel, 0, LexGeneral};
        states[LexBindChannel]["color"] = Keyword{kTokChannel, 1, LexGeneral};
        states[LexBindChannel]["color0"] = Keyword{kTokChannel, 1, LexGeneral};
        states[LexBindChannel]["normal"] = Keyword{kTokChannel, 2, LexGeneral};
        states[LexBindChannel]["texcoord"] = Keyword{kTokChannel, 3, LexGeneral};
        static const char* const texcoords[] = {"texcoord0", "texcoord1", "texcoord2", "texcoord3",
                                                "texcoord4", "texcoord5", "texcoord6", "texcoord7"};
        for (int i = 0; i < 8; ++i)
            states[LexBindChannel][texcoords[i]] = Keyword{kTokChannel, 4 + i, LexGeneral};
        static const char* const attrs[] = {"attr0", "attr1", "attr2", "attr3", "attr4", "attr5", "attr6", "attr7",
                                            "attr8", "attr9", "attr10", "attr11", "attr12", "attr13", "attr14", "attr15"};
        for (int i = 0; i < 16; ++i)
            states[LexBindChannel][attrs[i]] = Keyword{kTokChannel, 12 + i, LexGeneral};
    }
};

const Tables& GetTables()
{
    static const Tables tables;
    return tables;
}

// Character classes: bit 1 starts an identifier, bit 2 continues one.
constexpr struct CharClassTable
{
    uint8_t bits[256] = {};
    constexpr CharClassTable()
    {
        for (int c = 'a'; c <= 'z'; ++c)
            bits[c] = bits[c - 32] = 3;
        bits[(unsigned char)'_'] = bits[(unsigned char)'#'] = 3;
        for (int c = '0'; c <= '9'; ++c)
            bits[c] = 2;
    }
} kCharClass;

inline bool IsIdentStart(unsigned char c)
{
    return (kCharClass.bits[c] & 1) != 0;
}
inline bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}
inline bool IsIdentChar(unsigned char c)
{
    return (kCharClass.bits[c] & 2) != 0;
}
inline char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}
inline bool IsMaskChar(char c)
{
    switch (c)
    {
    case 'r': case 'g': case 'b': case 'a': case 'R': case 'G': case 'B': case 'A': case '0':
        return true;
    default:
        return false;
    }
}

// Characters that end the plain part of a quoted string: the quote, the end of input and line ends.
constexpr struct StringStopTable
{
    bool stop[256] = {};
    constexpr StringStopTable()
    {
        stop[0] = stop[(unsigned char)'"'] = stop[(unsigned char)'\r'] = stop[(unsigned char)'\n'] = true;
    }
    constexpr bool operator[](unsigned char c) const { return stop[c]; }
} kStringStop;

// Whether any byte of the word is a quote, a line end or a zero.
inline bool StringStopInWord(uint64_t w)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    auto zeroByte = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    return (zeroByte(w) | zeroByte(w ^ (kOnes * '"')) | zeroByte(w ^ (kOnes * '\r')) | zeroByte(w ^ (kOnes * '\n'))) != 0;
}

// Length of a NUMBER at p (0 when none).
size_t NumberLength(const char* p)
{
    const char* q = p;
    if (*q == '-')
        ++q;
    const char* digits = q;
    while (IsDigit(*q))
        ++q;
    if (q > digits)
    {
        if (*q == '.')
        {
            ++q;
            while (IsDigit(*q))
                ++q;
        }
        return size_t(q - p);
    }
    if (*q == '.' && IsDigit(q[1]))
    {
        ++q;
        while (IsDigit(*q))
            ++q;
        return size_t(q - p);
    }
    return 0;
}

// The engine's decimal reader: optional sign, integer digits, optional fraction.
float ReadNumber(const char* p, size_t length)
{
    const char* end = p + length;
    bool negative = false;
    if (p < end && *p == '-')
    {
        negative = true;
        ++p;
    }
    double value = 0.0;
    while (p < end && IsDigit(*p))
        value = value * 10.0 + (*p++ - '0');
    if (p < end && *p == '.')
    {
        ++p;
        double scale = 0.1;
        while (p < end && IsDigit(*p))
        {
            value += (*p++ - '0') * scale;
            scale *= 0.1;
        }
    }
    return float(negative ? -value : value);
}

// Length of a [name] at p (0 when the brackets do not form one).
size_t BracketedLength(const char* p)
{
    if (!IsIdentStart((unsigned char)p[1]))
        return 0;
    const char* q = p + 2;
    for (;; ++q)
    {
        unsigned char c = (unsigned char)*q;
        if (IsIdentChar(c) || c == ' ' || c == '(' || c == ')' || c == ',' || c == '.')
            continue;
        break;
    }
    return *q == ']' ? size_t(q - p + 1) : 0;
}
}

void ShaderScanner::Begin(const char* text, size_t length, ShaderErrors* errors)
{
    // Eight zeros after the text: the end of input, and room for the string scan's eight-byte reads.
    m_Text.reserve(length + kTextPadding);
    m_Text.assign(text, length);
    m_Text.append(kTextPadding, '\0');
    m_Pos = 0;
    m_Line = 1;
    m_State = LexGeneral;
    m_Ended = false;
    m_Errors = errors;
}

void ShaderScanner::End()
{
    std::string().swap(m_Text);
    m_Pos = 0;
    m_Ended = true;
}

void ShaderScanner::ReportError(const char* message)
{
    if (m_Errors != nullptr)
        m_Errors->AddError(std::string("Parse error: ") + message, m_Line, false);
    m_Ended = true;
}

int ShaderScanner::LineEnd()
{
    char c = m_Text[m_Pos];
    if (c == '\r')
    {
        m_Pos += m_Text[m_Pos + 1] == '\n' ? 2 : 1;
        return 1;
    }
    if (c == '\n')
    {
        m_Pos += m_Text[m_Pos + 1] == '\r' ? 2 : 1;
        return 1;
    }
    return 0;
}

bool ShaderScanner::BlockComment()
{
    // m_Pos is just past the opening "/*".
    int depth = 1;
    for (;;)
    {
        char c = m_Text[m_Pos];
        if (c == '\0')
        {
            ReportError("Block comment not closed (EOF in comment)");
            return false;
        }
        if (c == '/' && m_Text[m_Pos + 1] == '*')
        {
            ++depth;
            m_Pos += 2;
        }
        else if (c == '*')
        {
            while (m_Text[m_Pos] == '*')
                ++m_Pos;
            if (m_Text[m_Pos] == '/')
            {
                ++m_Pos;
                if (--depth == 0)
                    return true;
            }
        }
        else if (c == '\n')
        {
            ++m_Line;
            ++m_Pos;
        }
        else if (c == '\r')
        {
            ++m_Line;
            ++m_Pos;
        }
        else
            ++m_Pos;
    }
}

void ShaderScanner::ReadDirectiveMessage(bool warning)
{
    const char* notTerminated = warning ? "#warning not terminated" : "#error not terminated";
    while (m_Text[m_Pos] == ' ' || m_Text[m_Pos] == '\t')
        ++m_Pos;
    size_t start = m_Pos;
    while (m_Text[m_Pos] != '\0' && m_Text[m_Pos] != '\r' && m_Text[m_Pos] != '\n')
        ++m_Pos;
    if (m_Pos == start || m_Text[m_Pos] == '\0')
    {
        ReportError(notTerminated);
        return;
    }
    if (m_Errors != nullptr)
        m_Errors->AddError(m_Text.substr(start, m_Pos - start), m_Line, warning);
    m_Line += LineEnd();
}

bool ShaderScanner::Directive(const char* start, size_t length)
{
    std::string_view word(start, length);
    if (word == "#line")
    {
        m_Pos += length;
        uint32_t value = 0;
        int digits = 0;
        for (;;)
        {
            char c = m_Text[m_Pos];
            if (c == '\0')
            {
                ReportError("EOF in #LINE directive");
                return true;
            }
            ++m_Pos;
            if (c == ' ' || c == '\t')
                continue;
            if (IsDigit(c))
            {
                if (digits < 255)
                {
                    value = value * 10u + uint32_t(c - '0');
                    ++digits;
                }
                continue;
            }
            break; // the ending character is consumed and not counted
        }
        m_Line = int(value);
        return true;
    }
    if (word == "#warning" || word == "#error")
    {
        m_Pos += length;
        ReadDirectiveMessage(word == "#warning");
        return true;
    }
    return false;
}

int ShaderScanner::NextToken(ShaderTokenValue& value)
{
    for (;;)
    {
        if (m_Ended)
            return kTokEOF;
        const char* p = m_Text.data() + m_Pos;
        char c = *p;
        if (c == '\0')
            return kTokEOF;

        if (m_State == LexColorMaterial)
        {
            if (c == '\r' || c == '\n')
            {
                m_Line += LineEnd();
                continue;
            }
            static const struct
            {
                const char* text;
                int value;
            } modes[] = {{"emission", 1}, {"ambientanddiffuse", 2}};
            bool matched = false;
            for (const auto& m : modes)
            {
                size_t n = std::strlen(m.text);
                size_t i = 0;
                while (i < n && Lower(p[i]) == m.text[i])
                    ++i;
                if (i == n)
                {
                    m_Pos += n;
                    value.intValue = m.value;
                    m_State = LexGeneral;
                    matched = true;
                    break;
                }
            }
            if (matched)
                return kTokColorMaterialMode;
            ++m_Pos; // anything else is skipped one character at a time
            continue;
        }

        switch (c)
        {
        case ' ':
        case '\t':
        case '\r':
        case '\n':
        {
            // A whole run of blanks and line ends at once; "\r\n" and "\n\r" are one line end.
            const char* q = p;
            int lines = 0;
            for (;;)
            {
                char d = *q;
                if (d == ' ' || d == '\t')
                    ++q;
                else if (d == '\r')
                {
                    ++lines;
                    q += q[1] == '\n' ? 2 : 1;
                }
                else if (d == '\n')
                {
                    ++lines;
                    q += q[1] == '\r' ? 2 : 1;
                }
                else
                    break;
            }
            m_Line += lines;
            m_Pos += size_t(q - p);
            continue;
        }
        case '/':
            if (p[1] == '/')
            {
                while (m_Text[m_Pos] != '\0' && m_Text[m_Pos] != '\n' && m_Text[m_Pos] != '\r')
                    ++m_Pos;
                continue;
            }
            if (p[1] == '*')
            {
                m_Pos += 2;
                if (!BlockComment())
                    return kTokEOF;
                continue;
            }
            break;
        case '"':
        {
            // One table test per character; only line ends need a closer look.
            const char* q = p + 1;
            int lines = 0;
            for (;;)
            {
                // Eight characters at a time while none of them stops the plain part.
                for (;;)
                {
                    uint64_t w;
                    std::memcpy(&w, q, 8);
                    if (StringStopInWord(w))
                        break;
                    q += 8;
                }
                while (!kStringStop[(unsigned char)*q])
                    ++q;
                const char d = *q;
                if (d == '"' || d == '\0')
                    break;
                ++lines;
                if (q[1] == (d == '\r' ? '\n' : '\r'))
                    ++q;
                ++q;
            }
            if (*q != '"')
                break; // no closing quote: the quote is a lone character
            value.text.assign(p + 1, q);
            m_Line += lines;
            m_Pos += size_t(q - p) + 1;
            return kTokString;
        }
        case '[':
        {
            size_t n = BracketedLength(p);
            if (n == 0)
                break;
            value.text.assign(p + 1, n - 2);
            m_Pos += n;
            return kTokBracketedName;
        }
        case '}':
            if (m_State == LexTextureStage || m_State == LexFog || m_State == LexStencil)
                m_State = LexGeneral;
            ++m_Pos;
            return '}';
        default:
            break;
        }

        if (IsIdentChar((unsigned char)c) || c == '-' || c == '.')
        {
            int token = ScanWord(value);
            if (token >= 0)
                return token;
            continue; // a directive
        }
        ++m_Pos;
        return (unsigned char)c;
    }
}

int ShaderScanner::ScanWord(ShaderTokenValue& value)
{
    const Tables& tables = GetTables();
    const char* p = m_Text.data() + m_Pos;
    unsigned char c = (unsigned char)*p;
    // The common word: starts with a letter or underscore, in a state without masks or two-word
    // keywords. It is a whole-word keyword or an identifier, found in one pass over its characters.
    if ((kCharClass.bits[c] & 1) != 0 && c != '#' && m_State != LexColorMask && m_State != LexTextureStage)
    {
        char lowered[KeywordTable::kPaddedLength] = {};
        uint32_t h = 2166136261u;
        bool lookup = true;
        size_t n = 0;
        for (;; ++n)
        {
            const unsigned char d = (unsigned char)p[n];
            if ((kCharClass.bits[d] & 2) == 0)
                break;
            if (d == '_' || d == '#')
                lookup = false;
            if (n < KeywordTable::kPaddedLength)
            {
                const char l = Lower(char(d));
                lowered[n] = l;
                h = (h ^ uint8_t(l)) * 16777619u;
            }
        }
        if (lookup && n <= KeywordTable::kPaddedLength)
            if (const Keyword* keyword = tables.states[m_State].FindPadded(lowered, n, h))
            {
                m_Pos += n;
                value.intValue = keyword->value;
                if (keyword->next >= 0)
                    m_State = keyword->next;
                return keyword->token;
            }
        value.text.assign(p, n);
        m_Pos += n;
        return kTokIdentifier;
    }
    size_t identLength = 0;
    if (IsIdentStart(c))
    {
        while (IsIdentChar((unsigned char)p[identLength]))
            ++identLength;
        if (c == '#' && Directive(p, identLength))
            return -1;
    }
    size_t numberLength = NumberLength(p);

    // Longest keyword of the state that matches here.
    const KeywordTable& table = tables.states[m_State];
    const Keyword* keyword = nullptr;
    size_t keywordLength = 0;
    if (IsIdentChar(c))
    {
        size_t run = identLength;
        if (run == 0)
            while (IsIdentChar((unsigned char)p[run]))
                ++run;
        char lowered[40];
        if (IsIdentStart(c))
        {
            std::memset(lowered, 0, KeywordTable::kPaddedLength);
            // No keyword is longer than 24 characters or holds an underscore or #, so such words
            // are identifiers without a lookup.
            size_t n = run <= 24 ? run : 0;
            uint32_t h = 2166136261u;
            for (size_t i = 0; i < n; ++i)
            {
                char l = Lower(p[i]);
                if (l == '_' || l == '#')
                {
                    n = 0;
                    break;
                }
                lowered[i] = l;
                h = (h ^ uint8_t(l)) * 16777619u;
            }
            if (n != 0)
            {
                if (const Keyword* found = table.FindPadded(lowered, n, h))
                {
                    keyword = found;
                    keywordLength = n;
                }
                // two-word combiner sources: "<word> alpha" with exactly one space
                if (m_State == LexTextureStage && p[n] == ' ')
                {
                    static const char kAlpha[] = "alpha";
                    size_t i = 0;
                    while (i < 5 && Lower(p[n + 1 + i]) == kAlpha[i])
                        ++i;
                    if (i == 5)
                    {
                        std::memcpy(lowered + n, " alpha", 6);
                        if (const Keyword* found = table.Find(lowered, n + 6, KeywordTable::Hash(lowered, n + 6)))
                        {
                            keyword = found;
                            keywordLength = n + 6;
                        }
                    }
                }
            }
        }
        else
        {
            // keywords starting with a digit ("2d", "3d") match as prefixes
            size_t n = run < 2 ? run : 2;
            for (size_t i = 0; i < n; ++i)
                lowered[i] = Lower(p[i]);
            for (size_t len = n; len > 0; --len)
                if (const Keyword* found = table.Find(lowered, len, KeywordTable::Hash(lowered, len)))
                {
                    keyword = found;
                    keywordLength = len;
                    break;
                }
        }
    }

    size_t maskLength = 0;
    if (m_State == LexColorMask)
        while (IsMaskChar(p[maskLength]))
            ++maskLength;

    size_t best = std::max({identLength, numberLength, keywordLength, maskLength});
    if (best == 0)
    {
        ++m_Pos;
        return (unsigned char)c;
    }
    if (maskLength == best && maskLength >= identLength && maskLength >= numberLength &&
        (keyword == nullptr || keywordLength < maskLength))
    {
        int mask = 0;
        for (size_t i = 0; i < maskLength; ++i)
            switch (Lower(p[i]))
            {
            case 'r': mask |= 8; break;
            case 'g': mask |= 4; break;
            case 'b': mask |= 2; break;
            case 'a': mask |= 1; break;
            default: break;
            }
        value.intValue = mask;
        m_Pos += maskLength;
        m_State = LexGeneral;
        return kTokColorMaskValue;
    }
    if (keyword != nullptr && keywordLength == best)
    {
        m_Pos += keywordLength;
        value.intValue = keyword->value;
        if (keyword->next >= 0)
            m_State = keyword->next;
        return keyword->token;
    }
    if (identLength == best)
    {
        value.text.assign(p, identLength);
        m_Pos += identLength;
        return kTokIdentifier;
    }
    value.floatValue = ReadNumber(p, numberLength);
    m_Pos += numberLength;
    return kTokNumber;
}

const char* ShaderScanner::TokenName(int token)
{
    switch (token)
    {
    case kTokEOF: return "EOF";
    case kTokIdentifier: return "IDENTIFIER";
    case kTokString: return "STRING";
    case kTokBracketedName: return "BRACKETED_NAME";
    case kTokNumber: return "NUMBER";
    case kTokTrue: return "TRUE";
    case kTokFalse: return "FALSE";
    case kTokCullFace: return "CULL_FACE";
    case kTokBlendFactor: return "BLEND_FACTOR";
    case kTokBlendOpValue: return "BLEND_OP";
    case kTokTextureDimension: return "TEXTURE_DIMENSION";
    case kTokCombinerSource: return "COMBINER_SOURCE";
    case kTokTexGenMode: return "TEXGEN_MODE";
    case kTokFogMode: return "FOG_MODE";
    case kTokCompareFunc: return "COMPARE_FUNC";
    case kTokStencilOp: return "STENCIL_OP";
    case kTokStencilPass: return "STENCIL_PASS";
    case kTokChannel: return "CHANNEL";
    case kTokColorMaskValue: return "COLOR_MASK";
    case kTokColorMaterialMode: return "COLOR_MATERIAL_MODE";
    default: return token > 0 && token < 256 ? "CHAR" : "KEYWORD";
    }
}
