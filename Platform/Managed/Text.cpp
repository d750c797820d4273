#include "Platform/Managed/Text.h"

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"

#include <cstring>

namespace System::Text
{

ZORVO_DEFINE_CLASS_IN(StringBuilder, ZORVO_CORLIB, "System.Text", "StringBuilder")
{
    ZORVO_CTOR()
    ZORVO_METHOD(get_Length)
    ZORVO_METHOD(ToString)
}
ZORVO_DEFINE_CLASS_IN(Encoding, ZORVO_CORLIB, "System.Text", "Encoding")
{
    ZORVO_METHOD(get_UTF8)
    ZORVO_METHOD(get_Unicode)
    ZORVO_METHOD(get_ASCII)
}
ZORVO_DEFINE_CLASS_IN(UTF8Encoding, ZORVO_CORLIB, "System.Text", "UTF8Encoding")
{
    ZORVO_METHOD(GetBytes)
}
ZORVO_DEFINE_CLASS_IN(UnicodeEncoding, ZORVO_CORLIB, "System.Text", "UnicodeEncoding")
{
    ZORVO_METHOD(GetBytes)
}
ZORVO_DEFINE_CLASS_IN(ASCIIEncoding, ZORVO_CORLIB, "System.Text", "ASCIIEncoding")
{
    ZORVO_METHOD(GetBytes)
}
ZORVO_DEFINE_CLASS_IN(Latin1Encoding, ZORVO_CORLIB, "System.Text", "Latin1Encoding")
{
    ZORVO_METHOD(GetBytes)
}

// ---- StringBuilder -------------------------------------------------------------------------------------

Ref<StringBuilder> StringBuilder::New()
{
    return System::New<StringBuilder>();
}
Ref<StringBuilder> StringBuilder::New(const Ref<String>& initial)
{
    return System::New<StringBuilder>(initial);
}
void StringBuilder::Ctor(const Ref<String>& initial)
{
    if (initial.Get())
        m_Buffer.assign(initial->View());
}
void StringBuilder::set_Length(int32_t length)
{
    if (length < 0)
        ThrowArgumentOutOfRangeException("value");
    m_Buffer.resize(static_cast<size_t>(length), u'\0');
}
char16_t StringBuilder::get_Chars(int32_t index) const
{
    if (index < 0 || index >= get_Length())
        ThrowIndexOutOfRangeException();
    return m_Buffer[static_cast<size_t>(index)];
}
void StringBuilder::set_Chars(int32_t index, char16_t c)
{
    if (index < 0 || index >= get_Length())
        ThrowArgumentOutOfRangeException("index");
    m_Buffer[static_cast<size_t>(index)] = c;
}
StringBuilder& StringBuilder::Append(const Ref<String>& s)
{
    if (s.Get())
        m_Buffer.append(s->View());
    return *this;
}
StringBuilder& StringBuilder::Append(std::u16string_view s)
{
    m_Buffer.append(s);
    return *this;
}
StringBuilder& StringBuilder::Append(char16_t c)
{
    m_Buffer.push_back(c);
    return *this;
}
StringBuilder& StringBuilder::Append(char16_t c, int32_t repeat)
{
    if (repeat < 0)
        ThrowArgumentOutOfRangeException("repeatCount");
    m_Buffer.append(static_cast<size_t>(repeat), c);
    return *this;
}
StringBuilder& StringBuilder::Append(const FormatArg& value)
{
    return Append(ToStringOf(value));
}
StringBuilder& StringBuilder::AppendLine()
{
    m_Buffer.push_back(u'\n');
    return *this;
}
StringBuilder& StringBuilder::AppendLine(const Ref<String>& s)
{
    Append(s);
    return AppendLine();
}
StringBuilder& StringBuilder::Insert(int32_t index, const Ref<String>& s)
{
    if (index < 0 || index > get_Length())
        ThrowArgumentOutOfRangeException("index");
    if (s.Get())
        m_Buffer.insert(static_cast<size_t>(index), s->View());
    return *this;
}
StringBuilder& StringBuilder::Remove(int32_t start, int32_t length)
{
    if (start < 0 || length < 0 || start > get_Length() - length)
        ThrowArgumentOutOfRangeException("startIndex");
    m_Buffer.erase(static_cast<size_t>(start), static_cast<size_t>(length));
    return *this;
}
StringBuilder& StringBuilder::Replace(const Ref<String>& oldValue, const Ref<String>& newValue)
{
    if (!oldValue.Get())
        ThrowArgumentNullException("oldValue");
    if (oldValue->Length() == 0)
        ThrowArgumentException("The old value cannot be zero length.", "oldValue");
    Ref<String> current = String::New(m_Buffer);
    m_Buffer.assign(current->Replace(oldValue, newValue)->View());
    return *this;
}
StringBuilder& StringBuilder::Clear()
{
    m_Buffer.clear();
    return *this;
}
Ref<String> StringBuilder::ToString()
{
    return String::New(m_Buffer);
}

// ---- Encodings -----------------------------------------------------------------------------------------

namespace
{
template<class E>
Ref<Encoding> Singleton()
{
    static Ref<E>* instance = new Ref<E>(System::New<E>());
    return *instance;
}

void CheckRange(const Ref<Array<uint8_t>>& bytes, int32_t index, int32_t count)
{
    if (!bytes.Get())
        ThrowArgumentNullException("bytes");
    if (index < 0 || count < 0)
        ThrowArgumentOutOfRangeException(index < 0 ? "index" : "count", "Non-negative number required.");
    if (index > bytes->GetLength() - count)
        ThrowArgumentOutOfRangeException("bytes", "Index and count must refer to a location within the buffer.");
}

Ref<Array<uint8_t>> BytesOf(const void* data, size_t size)
{
    Ref<Array<uint8_t>> a = Array<uint8_t>::New(static_cast<int32_t>(size));
    if (size)
        std::memcpy(a->Data(), data, size);
    return a;
}
} // namespace

Ref<Encoding> Encoding::get_UTF8() { return Singleton<UTF8Encoding>(); }
Ref<Encoding> Encoding::get_Unicode() { return Singleton<UnicodeEncoding>(); }
Ref<Encoding> Encoding::get_ASCII() { return Singleton<ASCIIEncoding>(); }

Ref<String> Encoding::GetString(const Ref<Array<uint8_t>>& bytes)
{
    if (!bytes.Get())
        ThrowArgumentNullException("bytes");
    return GetString(bytes, 0, bytes->GetLength());
}

Ref<Array<uint8_t>> UTF8Encoding::GetBytes(const Ref<String>& s)
{
    if (!s.Get())
        ThrowArgumentNullException("s");
    const std::string utf8 = s->ToUtf8();
    return BytesOf(utf8.data(), utf8.size());
}
Ref<String> UTF8Encoding::GetString(const Ref<Array<uint8_t>>& bytes, int32_t index, int32_t count)
{
    CheckRange(bytes, index, count);
    return String::New(std::string_view(reinterpret_cast<const char*>(bytes->Data()) + index, static_cast<size_t>(count)));
}
Ref<Array<uint8_t>> UTF8Encoding::GetPreamble()
{
    const uint8_t bom[] = {0xEF, 0xBB, 0xBF};
    return BytesOf(bom, 3);
}

Ref<Array<uint8_t>> UnicodeEncoding::GetBytes(const Ref<String>& s)
{
    if (!s.Get())
        ThrowArgumentNullException("s");
    Ref<Array<uint8_t>> a = Array<uint8_t>::New(s->Length() * 2);
    for (int32_t i = 0; i < s->Length(); ++i)
    {
        const char16_t c = s->Chars()[i];
        a->Data()[2 * i] = static_cast<uint8_t>(c & 0xff);
        a->Data()[2 * i + 1] = static_cast<uint8_t>(c >> 8);
    }
    return a;
}
Ref<String> UnicodeEncoding::GetString(const Ref<Array<uint8_t>>& bytes, int32_t index, int32_t count)
{
    CheckRange(bytes, index, count);
    std::u16string text;
    text.reserve(static_cast<size_t>(count / 2 + 1));
    const uint8_t* p = bytes->Data() + index;
    for (int32_t i = 0; i + 1 < count; i += 2)
        text.push_back(static_cast<char16_t>(p[i] | (p[i + 1] << 8)));
    if (count % 2)
        text.push_back(u'\xFFFD'); // a trailing odd byte
    return String::New(text);
}
Ref<Array<uint8_t>> UnicodeEncoding::GetPreamble()
{
    const uint8_t bom[] = {0xFF, 0xFE};
    return BytesOf(bom, 2);
}

Ref<Array<uint8_t>> ASCIIEncoding::GetBytes(const Ref<String>& s)
{
    if (!s.Get())
        ThrowArgumentNullException("s");
    Ref<Array<uint8_t>> a = Array<uint8_t>::New(s->Length());
    for (int32_t i = 0; i < s->Length(); ++i)
    {
        const char16_t c = s->Chars()[i];
        a->Data()[i] = c < 0x80 ? static_cast<uint8_t>(c) : static_cast<uint8_t>('?');
    }
    return a;
}
Ref<String> ASCIIEncoding::GetString(const Ref<Array<uint8_t>>& bytes, int32_t index, int32_t count)
{
    CheckRange(bytes, index, count);
    std::u16string text;
    text.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t b = bytes->Data()[index + i];
        text.push_back(b < 0x80 ? static_cast<char16_t>(b) : u'?');
    }
    return String::New(text);
}
Ref<Array<uint8_t>> ASCIIEncoding::GetPreamble()
{
    return Array<uint8_t>::New(0);
}

Ref<Encoding> Encoding::GetEncoding(const Ref<String>& name)
{
    if (!name.Get())
        ThrowArgumentNullException("name");
    std::string key = name->ToUtf8();
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (key == "utf-8" || key == "utf8")
        return get_UTF8();
    if (key == "utf-16" || key == "unicode")
        return get_Unicode();
    if (key == "us-ascii" || key == "ascii")
        return get_ASCII();
    if (key == "iso-8859-1" || key == "latin1")
        return Singleton<Latin1Encoding>();
    ThrowArgumentException("Encoding name is not supported.", "name");
}

Ref<Array<uint8_t>> Latin1Encoding::GetBytes(const Ref<String>& s)
{
    if (!s.Get())
        ThrowArgumentNullException("s");
    Ref<Array<uint8_t>> a = Array<uint8_t>::New(s->Length());
    for (int32_t i = 0; i < s->Length(); ++i)
    {
        const char16_t c = s->Chars()[i];
        a->Data()[i] = c < 0x100 ? static_cast<uint8_t>(c) : static_cast<uint8_t>('?');
    }
    return a;
}
Ref<String> Latin1Encoding::GetString(const Ref<Array<uint8_t>>& bytes, int32_t index, int32_t count)
{
    CheckRange(bytes, index, count);
    std::u16string text;
    text.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        text.push_back(static_cast<char16_t>(bytes->Data()[index + i]));
    return String::New(text);
}
Ref<Array<uint8_t>> Latin1Encoding::GetPreamble()
{
    return Array<uint8_t>::New(0);
}

} // namespace System::Text
