#include "Platform/Managed/String.h"

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Number.h"
#include "Platform/Managed/Runtime.h"

#include <utf8.h>

#include <cstring>

namespace System
{

ZORVO_DEFINE_CLASS_IN(String, ZORVO_CORLIB, "System", "String")
{
    b.Flags(kClassVariableSize);
    b.TypeAttributes(kTypeAttrPublic | kTypeAttrSealed | kTypeAttrSerializable);
    b.AddField("m_stringLength", offsetof(String, m_Length), TypeRefOf<int32_t>(), Fields::Private);
    b.AddField("m_firstChar", offsetof(String, m_FirstChar), TypeRefOf<char16_t>(), Fields::Private);
    ZORVO_METHOD(get_Length)
    ZORVO_METHOD(get_Chars)
    ZORVO_METHOD(ToString)
    ZORVO_METHOD(GetHashCode)
    ZORVO_METHOD_SIG(Substring, Ref<String>(int32_t, int32_t) const)
    ZORVO_METHOD_SIG(Contains, bool(const Ref<String>&) const)
    ZORVO_METHOD(ToUpper)
    ZORVO_METHOD(ToLower)
    ZORVO_METHOD_SIG(Trim, Ref<String>() const)
    ZORVO_STATIC_METHOD_SIG(IsNullOrEmpty, bool(const Ref<String>&))
}

// ---- UTF conversions --------------------------------------------------------------------------------

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    if (utf8::is_valid(utf8.begin(), utf8.end()))
    {
        utf8::unchecked::utf8to16(utf8.begin(), utf8.end(), std::back_inserter(out));
        return out;
    }
    std::string cleaned;
    cleaned.reserve(utf8.size());
    utf8::replace_invalid(utf8.begin(), utf8.end(), std::back_inserter(cleaned), 0xfffd);
    utf8::unchecked::utf8to16(cleaned.begin(), cleaned.end(), std::back_inserter(out));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16, bool* ok)
{
    // A lone surrogate becomes U+FFFD; well-formed text (the usual case) converts directly.
    bool valid = true;
    std::u16string cleaned;
    for (size_t i = 0; i < utf16.size(); ++i)
    {
        const char16_t c = utf16[i];
        const bool lead = c >= 0xd800 && c <= 0xdbff;
        const bool trail = c >= 0xdc00 && c <= 0xdfff;
        const bool paired = lead && i + 1 < utf16.size() && utf16[i + 1] >= 0xdc00 && utf16[i + 1] <= 0xdfff;
        const bool lone = (lead && !paired) || trail;
        if (lone && valid)
        {
            valid = false;
            cleaned.assign(utf16.substr(0, i));
        }
        if (!valid)
        {
            cleaned.push_back(lone ? u'\xfffd' : c);
            if (paired)
                cleaned.push_back(utf16[i + 1]);
        }
        if (paired)
            ++i;
    }
    if (ok)
        *ok = valid;
    const std::u16string_view source = valid ? utf16 : std::u16string_view(cleaned);
    std::string out;
    out.reserve(source.size());
    utf8::unchecked::utf16to8(source.begin(), source.end(), std::back_inserter(out));
    return out;
}

// ---- Construction -----------------------------------------------------------------------------------

Ref<String> String::Allocate(int32_t length)
{
    if (length < 0)
        ThrowArgumentOutOfRangeException("length");
    Object* raw = AllocateObject(StaticClass(), static_cast<size_t>(length) * sizeof(char16_t) + sizeof(char16_t));
    if (!raw)
        throw std::bad_alloc();
    raw->TakeFirstReference();
    Ref<String> s = Ref<String>::Adopt(static_cast<String*>(raw));
    s->m_Length = length;
    return s;
}

Ref<String> String::Empty()
{
    static Ref<String>* empty = new Ref<String>(Allocate(0));
    return *empty;
}

Ref<String> String::New(const char16_t* units, int32_t length)
{
    if (length <= 0)
        return Empty();
    Ref<String> s = Allocate(length);
    std::memcpy(s->MutableChars(), units, static_cast<size_t>(length) * sizeof(char16_t));
    return s;
}

Ref<String> String::New(std::string_view utf8)
{
    if (utf8.empty())
        return Empty();
    std::u16string units = Utf8ToUtf16(utf8);
    return New(units.data(), static_cast<int32_t>(units.size()));
}

Ref<String> String::New(const char* utf8)
{
    return New(std::string_view(utf8 ? utf8 : ""));
}

char16_t String::operator[](int32_t index) const
{
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_Length))
        ThrowIndexOutOfRangeException();
    return Chars()[index];
}

std::string String::ToUtf8(bool* ok) const
{
    return Utf16ToUtf8(View(), ok);
}

// ---- Equality and hashing -------------------------------------------------------------------------------

Ref<String> String::ToString()
{
    return Ref<String>(this);
}

bool String::EqualsString(const String* other) const noexcept
{
    return other && other->m_Length == m_Length &&
           std::memcmp(Chars(), other->Chars(), static_cast<size_t>(m_Length) * sizeof(char16_t)) == 0;
}

bool String::Equals(const Ref<Object>& other)
{
    String* s = other.Get() && other->GetClass() == StaticClass() ? static_cast<String*>(other.Get()) : nullptr;
    return EqualsString(s);
}

int32_t String::GetHashCode()
{
    // The class library's string hash: stable across runs.
    uint32_t h = 0;
    for (int32_t i = 0; i < m_Length; ++i)
        h = (h << 5) - h + Chars()[i];
    return static_cast<int32_t>(h);
}

bool String::Equals(const Ref<String>& a, const Ref<String>& b) noexcept
{
    if (a.Get() == b.Get())
        return true;
    return a.Get() && a->EqualsString(b.Get());
}

bool operator==(const Ref<String>& a, const Ref<String>& b) noexcept
{
    return String::Equals(a, b);
}
bool operator==(const Ref<String>& a, std::u16string_view b) noexcept
{
    return a.Get() && a->View() == b;
}

int32_t String::CompareOrdinal(const Ref<String>& a, const Ref<String>& b) noexcept
{
    if (a.Get() == b.Get())
        return 0;
    if (!a.Get())
        return -1;
    if (!b.Get())
        return 1;
    const int c = a->View().compare(b->View());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
int32_t String::CompareTo(const Ref<String>& other) const noexcept
{
    return CompareOrdinal(Ref<String>(const_cast<String*>(this)), other);
}

// ---- Operations ---------------------------------------------------------------------------------------

Ref<String> String::Substring(int32_t start) const
{
    if (start < 0 || start > m_Length)
        ThrowArgumentOutOfRangeException("startIndex");
    return Substring(start, m_Length - start);
}
Ref<String> String::Substring(int32_t start, int32_t length) const
{
    if (start < 0 || start > m_Length)
        ThrowArgumentOutOfRangeException("startIndex");
    if (length < 0 || length > m_Length - start)
        ThrowArgumentOutOfRangeException("length");
    if (start == 0 && length == m_Length)
        return Ref<String>(const_cast<String*>(this));
    return New(Chars() + start, length);
}

int32_t String::IndexOf(char16_t c, int32_t start) const
{
    if (start < 0 || start > m_Length)
        ThrowArgumentOutOfRangeException("startIndex");
    const size_t at = View().find(c, static_cast<size_t>(start));
    return at == std::u16string_view::npos ? -1 : static_cast<int32_t>(at);
}
int32_t String::IndexOf(const Ref<String>& value, int32_t start) const
{
    if (!value.Get())
        ThrowArgumentNullException("value");
    if (start < 0 || start > m_Length)
        ThrowArgumentOutOfRangeException("startIndex");
    const size_t at = View().find(value->View(), static_cast<size_t>(start));
    return at == std::u16string_view::npos ? -1 : static_cast<int32_t>(at);
}
int32_t String::LastIndexOf(char16_t c) const
{
    const size_t at = View().rfind(c);
    return at == std::u16string_view::npos ? -1 : static_cast<int32_t>(at);
}
int32_t String::LastIndexOf(const Ref<String>& value) const
{
    if (!value.Get())
        ThrowArgumentNullException("value");
    const size_t at = View().rfind(value->View());
    return at == std::u16string_view::npos ? -1 : static_cast<int32_t>(at);
}
int32_t String::IndexOfAny(const Ref<Array<char16_t>>& chars, int32_t start) const
{
    if (!chars.Get())
        ThrowArgumentNullException("anyOf");
    if (start < 0 || start > m_Length)
        ThrowArgumentOutOfRangeException("startIndex");
    for (int32_t i = start; i < m_Length; ++i)
        for (char16_t c : *chars)
            if (Chars()[i] == c)
                return i;
    return -1;
}
bool String::Contains(const Ref<String>& value) const
{
    return IndexOf(value) >= 0;
}
bool String::StartsWith(const Ref<String>& value) const
{
    if (!value.Get())
        ThrowArgumentNullException("value");
    return View().substr(0, static_cast<size_t>(value->m_Length)) == value->View();
}
bool String::EndsWith(const Ref<String>& value) const
{
    if (!value.Get())
        ThrowArgumentNullException("value");
    return value->m_Length <= m_Length && View().substr(static_cast<size_t>(m_Length - value->m_Length)) == value->View();
}
Ref<String> String::Replace(char16_t oldChar, char16_t newChar) const
{
    std::u16string text(View());
    for (char16_t& c : text)
        if (c == oldChar)
            c = newChar;
    return New(text);
}
Ref<String> String::Replace(const Ref<String>& oldValue, const Ref<String>& newValue) const
{
    if (!oldValue.Get())
        ThrowArgumentNullException("oldValue");
    if (oldValue->m_Length == 0)
        ThrowArgumentException("String cannot be of zero length.", "oldValue");
    std::u16string text;
    const std::u16string_view from = oldValue->View();
    const std::u16string_view to = newValue.Get() ? newValue->View() : std::u16string_view();
    size_t pos = 0;
    const std::u16string_view v = View();
    for (;;)
    {
        const size_t at = v.find(from, pos);
        if (at == std::u16string_view::npos)
            break;
        text.append(v.substr(pos, at - pos));
        text.append(to);
        pos = at + from.size();
    }
    text.append(v.substr(pos));
    return New(text);
}
Ref<String> String::Insert(int32_t start, const Ref<String>& value) const
{
    if (!value.Get())
        ThrowArgumentNullException("value");
    if (start < 0 || start > m_Length)
        ThrowArgumentOutOfRangeException("startIndex");
    std::u16string text(View());
    text.insert(static_cast<size_t>(start), value->View());
    return New(text);
}
Ref<String> String::Remove(int32_t start) const
{
    if (start < 0 || start > m_Length)
        ThrowArgumentOutOfRangeException("startIndex");
    return New(Chars(), start);
}
Ref<String> String::Remove(int32_t start, int32_t count) const
{
    if (start < 0 || count < 0 || start > m_Length - count)
        ThrowArgumentOutOfRangeException("startIndex");
    std::u16string text(View());
    text.erase(static_cast<size_t>(start), static_cast<size_t>(count));
    return New(text);
}
Ref<String> String::ToUpper() const
{
    std::u16string text(View());
    for (char16_t& c : text)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
    return New(text);
}
Ref<String> String::ToLower() const
{
    std::u16string text(View());
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    return New(text);
}

namespace
{
bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || (c >= 0x09 && c <= 0x0d) || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000 ||
           c == 0xfeff;
}

// The text without the characters `drop` takes at either end.
template<class Drop>
Ref<String> TrimmedBy(const String& text, Drop drop)
{
    int32_t a = 0, b = text.Length();
    while (a < b && drop(text.Chars()[a]))
        ++a;
    while (b > a && drop(text.Chars()[b - 1]))
        --b;
    return text.Substring(a, b - a);
}
} // namespace

Ref<String> String::Trim() const { return TrimmedBy(*this, IsWhiteSpace); }
Ref<String> String::Trim(const Ref<Array<char16_t>>& chars) const
{
    if (!chars.Get() || chars->GetLength() == 0)
        return Trim();
    return TrimmedBy(*this, [&](char16_t c) {
        for (char16_t t : *chars)
            if (t == c)
                return true;
        return false;
    });
}
Ref<String> String::TrimStart() const
{
    int32_t a = 0;
    while (a < m_Length && IsWhiteSpace(Chars()[a]))
        ++a;
    return Substring(a);
}
Ref<String> String::TrimEnd() const
{
    int32_t b = m_Length;
    while (b > 0 && IsWhiteSpace(Chars()[b - 1]))
        --b;
    return Substring(0, b);
}
Ref<String> String::PadLeft(int32_t width, char16_t pad) const
{
    if (width < 0)
        ThrowArgumentOutOfRangeException("totalWidth");
    if (width <= m_Length)
        return Ref<String>(const_cast<String*>(this));
    std::u16string text(static_cast<size_t>(width - m_Length), pad);
    text.append(View());
    return New(text);
}
Ref<String> String::PadRight(int32_t width, char16_t pad) const
{
    if (width < 0)
        ThrowArgumentOutOfRangeException("totalWidth");
    if (width <= m_Length)
        return Ref<String>(const_cast<String*>(this));
    std::u16string text(View());
    text.append(static_cast<size_t>(width - m_Length), pad);
    return New(text);
}

namespace
{
Ref<Array<Ref<String>>> ToArray(const std::vector<std::u16string_view>& parts)
{
    Ref<Array<Ref<String>>> result = Array<Ref<String>>::New(static_cast<int32_t>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i)
        result->Data()[i] = String::New(parts[i]);
    return result;
}
} // namespace

Ref<Array<Ref<String>>> String::Split(const Ref<Array<char16_t>>& separators) const
{
    std::vector<std::u16string_view> parts;
    const std::u16string_view v = View();
    size_t start = 0;
    for (size_t i = 0; i < v.size(); ++i)
    {
        bool hit = false;
        if (!separators.Get() || separators->GetLength() == 0)
            hit = IsWhiteSpace(v[i]);
        else
            for (char16_t c : *separators)
                hit = hit || c == v[i];
        if (hit)
        {
            parts.push_back(v.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(v.substr(start));
    return ToArray(parts);
}
Ref<Array<Ref<String>>> String::Split(char16_t separator) const
{
    return Split(Array<char16_t>::From({separator}));
}
Ref<Array<Ref<String>>> String::Split(const Ref<Array<Ref<String>>>& separators, bool removeEmpty) const
{
    std::vector<std::u16string_view> parts;
    const std::u16string_view v = View();
    size_t start = 0, i = 0;
    while (i < v.size())
    {
        size_t matched = 0;
        if (separators.Get())
            for (const Ref<String>& s : *separators)
                if (s.Get() && s->m_Length > 0 && v.substr(i, static_cast<size_t>(s->m_Length)) == s->View())
                {
                    matched = static_cast<size_t>(s->m_Length);
                    break;
                }
        if (matched)
        {
            parts.push_back(v.substr(start, i - start));
            i += matched;
            start = i;
        }
        else
            ++i;
    }
    parts.push_back(v.substr(start));
    if (removeEmpty)
        std::erase_if(parts, [](std::u16string_view p) { return p.empty(); });
    return ToArray(parts);
}
Ref<Array<char16_t>> String::ToCharArray() const
{
    Ref<Array<char16_t>> a = Array<char16_t>::New(m_Length);
    std::memcpy(a->Data(), Chars(), static_cast<size_t>(m_Length) * sizeof(char16_t));
    return a;
}

Ref<String> String::Concat(const Ref<String>& a, const Ref<String>& b)
{
    const int32_t la = a.Get() ? a->m_Length : 0, lb = b.Get() ? b->m_Length : 0;
    if (la == 0)
        return b.Get() ? b : Empty();
    if (lb == 0)
        return a;
    Ref<String> s = Allocate(la + lb);
    std::memcpy(s->MutableChars(), a->Chars(), static_cast<size_t>(la) * 2);
    std::memcpy(s->MutableChars() + la, b->Chars(), static_cast<size_t>(lb) * 2);
    return s;
}
Ref<String> String::Concat(const Ref<String>& a, const Ref<String>& b, const Ref<String>& c)
{
    return Concat(Concat(a, b), c);
}
Ref<String> String::Concat(const Ref<Object>& a, const Ref<Object>& b)
{
    return Concat(a.Get() ? a->ToString() : Ref<String>(), b.Get() ? b->ToString() : Ref<String>());
}
Ref<String> operator+(const Ref<String>& a, const Ref<String>& b)
{
    return String::Concat(a, b);
}
Ref<String> String::Join(const Ref<String>& separator, const Ref<Array<Ref<String>>>& values)
{
    if (!values.Get())
        ThrowArgumentNullException("value");
    std::u16string text;
    for (int32_t i = 0; i < values->GetLength(); ++i)
    {
        if (i > 0 && separator.Get())
            text.append(separator->View());
        const Ref<String>& v = values->Data()[i];
        if (v.Get())
            text.append(v->View());
    }
    return New(text);
}

// ---- Formatting -----------------------------------------------------------------------------------------

namespace
{
std::string Ascii(std::u16string_view format)
{
    std::string s;
    s.reserve(format.size());
    for (char16_t c : format)
        s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return s;
}

void AppendAscii(std::u16string& out, const std::string& s)
{
    out.append(s.begin(), s.end());
}

void AppendFormatted(std::u16string& out, const FormatArg& a, std::u16string_view format)
{
    switch (a.kind)
    {
    case FormatArg::kNull:
        return;
    case FormatArg::kInt:
        AppendAscii(out, Number::FormatInt64(a.i, Ascii(format), a.bytes));
        return;
    case FormatArg::kUInt:
        AppendAscii(out, Number::FormatUInt64(a.u, Ascii(format), a.bytes));
        return;
    case FormatArg::kDouble:
        AppendAscii(out, Number::FormatDouble(a.d, Ascii(format), false));
        return;
    case FormatArg::kFloat:
        AppendAscii(out, Number::FormatDouble(a.f, Ascii(format), true));
        return;
    case FormatArg::kBool:
        out.append(a.b ? u"True" : u"False");
        return;
    case FormatArg::kChar:
        out.push_back(a.c);
        return;
    case FormatArg::kEnum: {
        Ref<String> s = EnumToString(a.enumClass, a.u);
        out.append(s->View());
        return;
    }
    case FormatArg::kObject:
        break;
    }
    Object* o = a.object;
    if (!o)
        return;
    ClassInfo* k = o->GetClass();
    if (k && k->IsValueType())
    {
        const void* v = RuntimeObjectUnbox(o);
        FormatArg inner;
        switch (k->IsEnum() ? kTypeValueType : k->typeCode)
        {
        case kTypeBoolean: inner = FormatArg(*static_cast<const uint8_t*>(v) != 0); break;
        case kTypeChar: inner = FormatArg(*static_cast<const char16_t*>(v)); break;
        case kTypeI1: inner = FormatArg(*static_cast<const int8_t*>(v)); break;
        case kTypeU1: inner = FormatArg(*static_cast<const uint8_t*>(v)); break;
        case kTypeI2: inner = FormatArg(*static_cast<const int16_t*>(v)); break;
        case kTypeU2: inner = FormatArg(*static_cast<const uint16_t*>(v)); break;
        case kTypeI4: inner = FormatArg(*static_cast<const int32_t*>(v)); break;
        case kTypeU4: inner = FormatArg(*static_cast<const uint32_t*>(v)); break;
        case kTypeI8: inner = FormatArg(*static_cast<const int64_t*>(v)); break;
        case kTypeU8: inner = FormatArg(*static_cast<const uint64_t*>(v)); break;
        case kTypeR4: inner = FormatArg(*static_cast<const float*>(v)); break;
        case kTypeR8: inner = FormatArg(*static_cast<const double*>(v)); break;
        default: {
            Ref<String> s = o->ToString();
            if (s.Get())
                out.append(s->View());
            return;
        }
        }
        AppendFormatted(out, inner, format);
        return;
    }
    Ref<String> s = o->ToString();
    if (s.Get())
        out.append(s->View());
}

[[noreturn]] void BadFormat()
{
    ThrowFormatException("Input string was not in a correct format.");
}
} // namespace

Ref<String> ToStringOf(const FormatArg& arg, std::u16string_view format)
{
    std::u16string out;
    AppendFormatted(out, arg, format);
    return String::New(out);
}

Ref<String> String::FormatArgs(const Ref<String>& format, const FormatArg* args, int32_t count)
{
    if (!format.Get())
        ThrowArgumentNullException("format");
    return FormatArgs(format->View(), args, count);
}

Ref<String> String::FormatArgs(std::u16string_view f, const FormatArg* args, int32_t count)
{
    std::u16string out;
    out.reserve(f.size() + 16);
    size_t i = 0;
    const size_t n = f.size();
    while (i < n)
    {
        const char16_t c = f[i];
        if (c == u'}')
        {
            if (i + 1 < n && f[i + 1] == u'}')
            {
                out.push_back(u'}');
                i += 2;
                continue;
            }
            BadFormat();
        }
        if (c != u'{')
        {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < n && f[i + 1] == u'{')
        {
            out.push_back(u'{');
            i += 2;
            continue;
        }
        ++i;
        // Index.
        if (i >= n || f[i] < u'0' || f[i] > u'9')
            BadFormat();
        int64_t index = 0;
        while (i < n && f[i] >= u'0' && f[i] <= u'9')
        {
            index = index * 10 + (f[i] - u'0');
            if (index > 1000000)
                BadFormat();
            ++i;
        }
        while (i < n && f[i] == u' ')
            ++i;
        // Alignment.
        int64_t alignment = 0;
        if (i < n && f[i] == u',')
        {
            ++i;
            while (i < n && f[i] == u' ')
                ++i;
            bool negative = false;
            if (i < n && f[i] == u'-')
            {
                negative = true;
                ++i;
            }
            if (i >= n || f[i] < u'0' || f[i] > u'9')
                BadFormat();
            while (i < n && f[i] >= u'0' && f[i] <= u'9')
            {
                alignment = alignment * 10 + (f[i] - u'0');
                if (alignment > 1000000)
                    BadFormat();
                ++i;
            }
            if (negative)
                alignment = -alignment;
            while (i < n && f[i] == u' ')
                ++i;
        }
        // Format string.
        std::u16string itemFormat;
        if (i < n && f[i] == u':')
        {
            ++i;
            while (i < n && f[i] != u'}')
            {
                if (f[i] == u'{')
                    BadFormat();
                itemFormat.push_back(f[i]);
                ++i;
            }
        }
        if (i >= n || f[i] != u'}')
            BadFormat();
        ++i;
        if (index >= count)
            ThrowFormatException("Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
        std::u16string item;
        AppendFormatted(item, args[index], itemFormat);
        const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        if (alignment > 0 && item.size() < width)
            out.append(width - item.size(), u' ');
        out.append(item);
        if (alignment < 0 && item.size() < width)
            out.append(width - item.size(), u' ');
    }
    return New(out);
}

} // namespace System
