#include "Game/Data/Tables/JsonRows.h"

#include "Platform/Managed/Exception.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace Game
{
using Json = nlohmann::ordered_json;

namespace
{
const Json& N(const void* p) { return *static_cast<const Json*>(p); }

[[noreturn]] void Format(const std::string& message) { System::ThrowFormatException(message.c_str()); }

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-8 in, valid UTF-8 out: every invalid sequence becomes U+FFFD.
std::string CleanUtf8(const uint8_t* p, size_t n)
{
    std::string out;
    out.reserve(n);
    size_t i = 0;
    while (i < n)
    {
        const uint8_t b = p[i];
        if (b < 0x80)
        {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        int extra = 0;
        uint32_t c = 0, min = 0;
        if ((b & 0xE0) == 0xC0)
            extra = 1, c = b & 0x1F, min = 0x80;
        else if ((b & 0xF0) == 0xE0)
            extra = 2, c = b & 0x0F, min = 0x800;
        else if ((b & 0xF8) == 0xF0)
            extra = 3, c = b & 0x07, min = 0x10000;
        else
        {
            AppendUtf8(out, 0xFFFD);
            ++i;
            continue;
        }
        size_t j = 1;
        for (; j <= static_cast<size_t>(extra); ++j)
        {
            if (i + j >= n || (p[i + j] & 0xC0) != 0x80)
                break;
            c = (c << 6) | (p[i + j] & 0x3F);
        }
        if (j <= static_cast<size_t>(extra) || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        {
            AppendUtf8(out, 0xFFFD);
            i += j; // skip the lead byte and the continuation bytes seen
            continue;
        }
        AppendUtf8(out, c);
        i += j;
    }
    return out;
}

std::string FromUtf16(const uint8_t* p, size_t n, bool bigEndian)
{
    std::string out;
    for (size_t i = 0; i + 1 < n; i += 2)
    {
        uint32_t u = bigEndian ? (p[i] << 8 | p[i + 1]) : (p[i] | p[i + 1] << 8);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < n)
        {
            const uint32_t lo = bigEndian ? (p[i + 2] << 8 | p[i + 3]) : (p[i + 2] | p[i + 3] << 8);
            if (lo >= 0xDC00 && lo <= 0xDFFF)
            {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
    }
    if (n % 2)
        AppendUtf8(out, 0xFFFD);
    return out;
}

const char* KindName(const Json& j) { return j.type_name(); }
} // namespace

struct JsonDocument::Impl
{
    Json root;
};

JsonDocument::JsonDocument(const uint8_t* bytes, size_t length) : m_Impl(std::make_unique<Impl>())
{
    std::string text;
    if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        text = CleanUtf8(bytes + 3, length - 3);
    else if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        text = FromUtf16(bytes + 2, length - 2, false);
    else if (length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        text = FromUtf16(bytes + 2, length - 2, true);
    else
        text = CleanUtf8(bytes, length);
    Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded())
        Format("The table text is not valid JSON.");
    if (!parsed.is_null() && !parsed.is_array())
        Format(std::string("The table text is no array of rows but a JSON ") + KindName(parsed) + ".");
    m_Impl->root = std::move(parsed);
}

JsonDocument::~JsonDocument() = default;

JsonNode JsonDocument::Root() const
{
    JsonNode n;
    n.m_Node = &m_Impl->root;
    return n;
}

bool JsonNode::IsNull() const { return N(m_Node).is_null(); }

void JsonNode::RequireObject() const
{
    if (!N(m_Node).is_object())
        Format(std::string("A row must be a JSON object, not a JSON ") + KindName(N(m_Node)) + ".");
}

bool JsonNode::Member(const char* name, JsonNode& out) const
{
    const Json& j = N(m_Node);
    if (!j.is_object())
        Format(std::string("Expected a JSON object, found a JSON ") + KindName(j) + ".");
    auto it = j.find(name);
    if (it == j.end())
        return false;
    out.m_Node = &*it;
    return true;
}

int32_t JsonNode::Length() const
{
    const Json& j = N(m_Node);
    if (!j.is_array())
        Format(std::string("Expected a JSON array, found a JSON ") + KindName(j) + ".");
    if (j.size() > static_cast<size_t>(INT32_MAX))
        System::ThrowOverflowException();
    return static_cast<int32_t>(j.size());
}

JsonNode JsonNode::At(int32_t index) const
{
    JsonNode n;
    n.m_Node = &N(m_Node).at(static_cast<size_t>(index));
    return n;
}

int64_t JsonNode::Integer(int64_t min, int64_t max) const
{
    const Json& j = N(m_Node);
    if (j.is_number_unsigned())
    {
        const uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(max))
            System::ThrowOverflowException("Value was either too large or too small for the field.");
        return static_cast<int64_t>(u);
    }
    if (j.is_number_integer())
    {
        const int64_t v = j.get<int64_t>();
        if (v < min || v > max)
            System::ThrowOverflowException("Value was either too large or too small for the field.");
        return v;
    }
    if (j.is_number_float())
    {
        const double d = j.get<double>();
        if (!(d == std::floor(d)))
            Format("A whole number was expected.");
        if (!(d >= static_cast<double>(min) && d <= static_cast<double>(max)))
            System::ThrowOverflowException("Value was either too large or too small for the field.");
        return static_cast<int64_t>(d);
    }
    Format(std::string("Expected a number, found a JSON ") + KindName(j) + ".");
}

uint64_t JsonNode::Unsigned(uint64_t max) const
{
    const Json& j = N(m_Node);
    if (j.is_number_unsigned())
    {
        const uint64_t u = j.get<uint64_t>();
        if (u > max)
            System::ThrowOverflowException("Value was either too large or too small for the field.");
        return u;
    }
    if (j.is_number_integer())
        System::ThrowOverflowException("Value was either too large or too small for the field."); // negative
    if (j.is_number_float())
    {
        const double d = j.get<double>();
        if (!(d == std::floor(d)))
            Format("A whole number was expected.");
        if (!(d >= 0 && d <= static_cast<double>(max)))
            System::ThrowOverflowException("Value was either too large or too small for the field.");
        return static_cast<uint64_t>(d);
    }
    Format(std::string("Expected a number, found a JSON ") + KindName(j) + ".");
}

double JsonNode::Number() const
{
    const Json& j = N(m_Node);
    if (!j.is_number())
        Format(std::string("Expected a number, found a JSON ") + KindName(j) + ".");
    return j.get<double>();
}

bool JsonNode::Bool() const
{
    const Json& j = N(m_Node);
    if (!j.is_boolean())
        Format(std::string("Expected true or false, found a JSON ") + KindName(j) + ".");
    return j.get<bool>();
}

System::Ref<System::String> JsonNode::Text() const
{
    const Json& j = N(m_Node);
    if (j.is_null())
        return nullptr;
    if (!j.is_string())
        Format(std::string("Expected a string, found a JSON ") + KindName(j) + ".");
    return System::String::New(std::string_view(j.get_ref<const std::string&>()));
}

int32_t JsonNode::MemberCount() const
{
    RequireObject();
    return static_cast<int32_t>(N(m_Node).size());
}

const char* JsonNode::MemberName(int32_t index) const
{
    RequireObject();
    auto it = N(m_Node).begin();
    std::advance(it, index);
    return it.key().c_str();
}

JsonNode JsonNode::MemberAt(int32_t index) const
{
    RequireObject();
    auto it = N(m_Node).begin();
    std::advance(it, index);
    JsonNode out;
    out.m_Node = &*it;
    return out;
}

System::Ref<System::String> JsonNode::ScalarText() const
{
    const Json& j = N(m_Node);
    if (j.is_null())
        return nullptr;
    if (j.is_string())
        return System::String::New(std::string_view(j.get_ref<const std::string&>()));
    if (j.is_array() || j.is_object())
        Format(std::string("Expected a text or a number, found a JSON ") + KindName(j) + ".");
    return System::String::New(j.dump());
}

void ThrowJsonArrayTooLong(const char* field, int32_t fixedSize)
{
    const std::string text = std::string("The array ") + field + " holds more than " + std::to_string(fixedSize) + " entries.";
    System::ThrowArgumentException(text.c_str(), field);
}
} // namespace Game
