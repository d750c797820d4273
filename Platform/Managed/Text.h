#pragma once
// System.Text.StringBuilder and the text encodings UTF-8, UTF-16LE (Unicode) and ASCII.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"

#include <string>

namespace System
{
template<class T> class Array;

namespace Text
{
class StringBuilder final : public Object
{
    ZORVO_CLASS(StringBuilder, Object)
    static Ref<StringBuilder> New();
    static Ref<StringBuilder> New(const Ref<String>& initial);

    void Ctor() {}
    void Ctor(const Ref<String>& initial);
    int32_t get_Length() const { return static_cast<int32_t>(m_Buffer.size()); }
    // Shortening cuts the text; lengthening pads with zero characters.
    void set_Length(int32_t length);
    char16_t get_Chars(int32_t index) const;
    void set_Chars(int32_t index, char16_t c);

    StringBuilder& Append(const Ref<String>& s);
    StringBuilder& Append(std::u16string_view s);
    StringBuilder& Append(char16_t c);
    StringBuilder& Append(char16_t c, int32_t repeat);
    StringBuilder& Append(const FormatArg& value);
    StringBuilder& AppendLine();
    StringBuilder& AppendLine(const Ref<String>& s);
    template<class... A>
    StringBuilder& AppendFormat(std::u16string_view format, const A&... a)
    {
        return Append(String::Format(format, a...));
    }
    StringBuilder& Insert(int32_t index, const Ref<String>& s);
    StringBuilder& Remove(int32_t start, int32_t length);
    StringBuilder& Replace(const Ref<String>& oldValue, const Ref<String>& newValue);
    StringBuilder& Clear();
    Ref<String> ToString() override;

    std::u16string m_Buffer;
};

// Encoding of text to bytes. GetBytes of a null string throws ArgumentNullException; decoding
// replaces what cannot be decoded with U+FFFD ('?' for ASCII).
class Encoding : public Object
{
    ZORVO_CLASS(Encoding, Object)
    static Ref<Encoding> get_UTF8();
    static Ref<Encoding> get_Unicode();
    static Ref<Encoding> get_ASCII();
    // The encoding of a web or code-page name, ignoring case: utf-8, utf-16 (unicode), us-ascii
    // (ascii), iso-8859-1 (latin1). ArgumentException for any other name.
    static Ref<Encoding> GetEncoding(const Ref<String>& name);

    virtual Ref<Array<uint8_t>> GetBytes(const Ref<String>& s) = 0;
    virtual Ref<String> GetString(const Ref<Array<uint8_t>>& bytes, int32_t index, int32_t count) = 0;
    Ref<String> GetString(const Ref<Array<uint8_t>>& bytes);
    int32_t GetByteCount(const Ref<String>& s) { return GetBytes(s)->GetLength(); }
    // The byte-order mark the encoding writes at the start of a file (none for ASCII).
    virtual Ref<Array<uint8_t>> GetPreamble() = 0;
    virtual Ref<String> get_WebName() = 0;
};

class UTF8Encoding final : public Encoding
{
    ZORVO_CLASS(UTF8Encoding, Encoding)
    Ref<Array<uint8_t>> GetBytes(const Ref<String>& s) override;
    Ref<String> GetString(const Ref<Array<uint8_t>>& bytes, int32_t index, int32_t count) override;
    Ref<Array<uint8_t>> GetPreamble() override;
    Ref<String> get_WebName() override { return String::New("utf-8"); }
};

class UnicodeEncoding final : public Encoding
{
    ZORVO_CLASS(UnicodeEncoding, Encoding)
    Ref<Array<uint8_t>> GetBytes(const Ref<String>& s) override;
    Ref<String> GetString(const Ref<Array<uint8_t>>& bytes, int32_t index, int32_t count) override;
    Ref<Array<uint8_t>> GetPreamble() override;
    Ref<String> get_WebName() override { return String::New("utf-16"); }
};

class ASCIIEncoding final : public Encoding
{
    ZORVO_CLASS(ASCIIEncoding, Encoding)
    Ref<Array<uint8_t>> GetBytes(const Ref<String>& s) override;
    Ref<String> GetString(const Ref<Array<uint8_t>>& bytes, int32_t index, int32_t count) override;
    Ref<Array<uint8_t>> GetPreamble() override;
    Ref<String> get_WebName() override { return String::New("us-ascii"); }
};
// ISO-8859-1: every byte is the code point of the same value; characters above U+00FF become '?'.
class Latin1Encoding final : public Encoding
{
    ZORVO_CLASS(Latin1Encoding, Encoding)
    Ref<Array<uint8_t>> GetBytes(const Ref<String>& s) override;
    Ref<String> GetString(const Ref<Array<uint8_t>>& bytes, int32_t index, int32_t count) override;
    Ref<Array<uint8_t>> GetPreamble() override;
    Ref<String> get_WebName() override { return String::New("iso-8859-1"); }
};
} // namespace Text

} // namespace System
