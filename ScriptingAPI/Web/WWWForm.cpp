#include "ScriptingAPI/Web/WWWForm.h"

#include <cstring>
#include <vector>

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/Text.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;
using System::Text::Encoding;

ZORVO_DEFINE_ENGINE_CLASS(WWWEscaper) {}

ZORVO_DEFINE_ENGINE_CLASS(WWWPostForm)
{
    ZORVO_FIELDS(ZORVO_WWW_POST_FORM_FIELDS)
    ZORVO_CTOR()
    ZORVO_METHOD(get_postHeaders)
    ZORVO_METHOD(get_postBody)
}

namespace
{
Bytes AsciiBytes(const char* text)
{
    const size_t length = std::strlen(text);
    Bytes bytes = Array<uint8_t>::New(int32_t(length));
    if (length != 0)
        std::memcpy(bytes->Data(), text, length);
    return bytes;
}

Bytes ToArray(const std::vector<uint8_t>& buffer)
{
    Bytes bytes = Array<uint8_t>::New(int32_t(buffer.size()));
    if (!buffer.empty())
        std::memcpy(bytes->Data(), buffer.data(), buffer.size());
    return bytes;
}

void Append(std::vector<uint8_t>& buffer, const char* text) { buffer.insert(buffer.end(), text, text + std::strlen(text)); }

void Append(std::vector<uint8_t>& buffer, const Bytes& bytes)
{
    if (bytes == nullptr)
        ThrowNullReferenceException();
    buffer.insert(buffer.end(), bytes->Data(), bytes->Data() + bytes->GetLength());
}

Ref<String> AsciiText(const Bytes& bytes) { return Encoding::get_ASCII()->GetString(bytes, 0, bytes->GetLength()); }

bool StartsWithPngSignature(const Bytes& contents)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return contents->GetLength() > 8 && std::memcmp(contents->Data(), kSignature, 8) == 0;
}

// A field or file name as a multipart header carries it: as it is when it is printable ASCII and
// cannot be mistaken for an encoded word, else as an RFC 2047 "Q" encoded word in UTF-8.
Bytes HeaderName(const Ref<String>& name)
{
    Ref<Encoding> utf8 = Encoding::get_UTF8();
    Bytes bytes = utf8->GetBytes(name);
    bool opener = false;
    for (int32_t i = 0; i + 1 < bytes->GetLength(); ++i)
        opener = opener || (bytes->Data()[i] == '=' && bytes->Data()[i + 1] == '?');
    if (WWWEscaper::IsSevenBitClean(bytes) && !opener)
        return bytes;
    std::vector<uint8_t> word;
    Append(word, "=?");
    Append(word, utf8->GetBytes(utf8->get_WebName()));
    Append(word, "?Q?");
    Append(word, utf8->GetBytes(WWWEscaper::EscapeQuotedPrintable(name, utf8)));
    Append(word, "?=");
    return ToArray(word);
}
} // namespace

// ---- Escaper -------------------------------------------------------------------------------------------

const WWWEscaper::Tables& WWWEscaper::GetTables()
{
    static const Tables tables = [] {
        Tables t;
        t.upperHex = AsciiBytes("0123456789ABCDEF");
        t.lowerHex = AsciiBytes("0123456789abcdef");
        // A query component decodes unambiguously when the delimiters, the escape and space bytes
        // and the characters unsafe in URLs are always escaped.
        t.urlForbidden = AsciiBytes("@&;:<>=?\"'/\\!#%+$,{}|^[]`");
        // An encoded word in a header keeps only letters, digits and "!*+-/" as they are.
        t.quotedPrintableForbidden = AsciiBytes("\"#$%&'(),.:;<>@[\\]^`{|}~=?_");
        return t;
    }();
    return tables;
}

Bytes WWWEscaper::EscapeBytes(const Bytes& input, uint8_t escapeByte, uint8_t spaceByte, const Bytes& forbidden, bool upperCase)
{
    if (input == nullptr)
        ThrowNullReferenceException();
    const Bytes& digits = upperCase ? GetTables().upperHex : GetTables().lowerHex;
    std::vector<uint8_t> output;
    output.reserve(size_t(input->GetLength()) * 2);
    for (int32_t i = 0; i < input->GetLength(); ++i)
    {
        const uint8_t b = input->Data()[i];
        if (b == 0x20)
            output.push_back(spaceByte);
        else if (b < 0x20 || b > 0x7E || ContainsByte(forbidden, b))
        {
            output.push_back(escapeByte);
            Bytes hex = ByteToHex(b, digits);
            output.push_back(hex->Data()[0]);
            output.push_back(hex->Data()[1]);
        }
        else
            output.push_back(b);
    }
    return ToArray(output);
}

Ref<String> WWWEscaper::EscapeUrl(const Ref<String>& text, const Ref<Encoding>& encoding)
{
    if (encoding == nullptr)
        ThrowNullReferenceException();
    return AsciiText(EscapeUrl(encoding->GetBytes(text)));
}

Bytes WWWEscaper::EscapeUrl(const Bytes& bytes) { return EscapeBytes(bytes, '%', '+', GetTables().urlForbidden, false); }

Ref<String> WWWEscaper::EscapeQuotedPrintable(const Ref<String>& text, const Ref<Encoding>& encoding)
{
    if (encoding == nullptr)
        ThrowNullReferenceException();
    return AsciiText(EscapeBytes(encoding->GetBytes(text), '=', '_', GetTables().quotedPrintableForbidden, true));
}

bool WWWEscaper::IsSevenBitClean(const Bytes& bytes)
{
    if (bytes == nullptr)
        ThrowNullReferenceException();
    for (int32_t i = 0; i < bytes->GetLength(); ++i)
        if (bytes->Data()[i] < 0x20 || bytes->Data()[i] > 0x7E)
            return false;
    return true;
}

bool WWWEscaper::IsSevenBitClean(const Ref<String>& text, const Ref<Encoding>& encoding)
{
    if (encoding == nullptr)
        ThrowNullReferenceException();
    return IsSevenBitClean(encoding->GetBytes(text));
}

bool WWWEscaper::ContainsByte(const Bytes& array, uint8_t value)
{
    if (array == nullptr)
        ThrowNullReferenceException();
    for (int32_t i = 0; i < array->GetLength(); ++i)
        if (array->Data()[i] == value)
            return true;
    return false;
}

Bytes WWWEscaper::ByteToHex(uint8_t value, const Bytes& digits)
{
    if (digits == nullptr)
        ThrowNullReferenceException();
    Bytes hex = Array<uint8_t>::New(2);
    hex->Data()[0] = digits->Data()[value >> 4];
    hex->Data()[1] = digits->Data()[value & 15];
    return hex;
}

// ---- Form ----------------------------------------------------------------------------------------------

Ref<WWWPostForm> WWWPostForm::New() { return System::New<WWWPostForm>(); }

void WWWPostForm::Ctor()
{
    formData = List<Bytes>::New();
    fieldNames = List<Ref<String>>::New();
    fileNames = List<Ref<String>>::New();
    types = List<Ref<String>>::New();
    // 62 values mapped evenly onto '0'-'9', 'A'-'Z', 'a'-'z'.
    boundary = Array<uint8_t>::New(40);
    for (int32_t i = 0; i < 40; ++i)
    {
        int32_t v = ZORVO_ICALL(int32_t(int32_t, int32_t), "ZorvoEngine.Random::RandomRangeInt(System.Int32,System.Int32)")(48, 110);
        if (v >= 58)
            v += 7;
        if (v > 90)
            v += 6;
        boundary->Data()[i] = uint8_t(v);
    }
    containsFiles = false;
}

void WWWPostForm::AddTextField(const Ref<String>& name, const Ref<String>& value) { AddTextField(name, value, Encoding::get_UTF8()); }

void WWWPostForm::AddTextField(const Ref<String>& name, const Ref<String>& value, const Ref<Encoding>& encoding)
{
    if (encoding == nullptr)
        ThrowNullReferenceException();
    Bytes data = encoding->GetBytes(value);
    Ref<String> type = String::New("text/plain; charset=\"" + encoding->get_WebName()->ToUtf8() + "\"");
    fieldNames->Add(name);
    fileNames->Add(nullptr);
    formData->Add(data);
    types->Add(type);
}

void WWWPostForm::AddBinaryField(const Ref<String>& name, const Bytes& contents, const Ref<String>& fileName)
{
    AddBinaryField(name, contents, fileName, nullptr);
}

void WWWPostForm::AddBinaryField(const Ref<String>& name, const Bytes& contents, const Ref<String>& fileName, const Ref<String>& mimeType)
{
    containsFiles = true;
    if (contents == nullptr)
        ThrowNullReferenceException();
    const bool png = StartsWithPngSignature(contents);
    Ref<String> file = fileName;
    if (file == nullptr)
        file = String::New((name != nullptr ? name->ToUtf8() : std::string()) + (png ? ".png" : ".dat"));
    Ref<String> type = mimeType;
    if (type == nullptr)
        type = String::New(png ? "image/png" : "application/octet-stream");
    fieldNames->Add(name);
    fileNames->Add(file);
    formData->Add(contents);
    types->Add(type);
}

Ref<Dictionary<Ref<String>, Ref<String>>> WWWPostForm::get_postHeaders()
{
    Ref<Dictionary<Ref<String>, Ref<String>>> headers = Dictionary<Ref<String>, Ref<String>>::New();
    if (containsFiles)
        headers->set_Item(String::New("Content-Type"),
                          String::New("multipart/form-data; boundary=\"" + Encoding::get_UTF8()->GetString(boundary, 0, 40)->ToUtf8() + "\""));
    else
        headers->set_Item(String::New("Content-Type"), String::New("application/x-www-form-urlencoded"));
    return headers;
}

Bytes WWWPostForm::get_postBody()
{
    std::vector<uint8_t> body;
    Ref<Encoding> utf8 = Encoding::get_UTF8();
    if (containsFiles)
    {
        body.reserve(1024);
        for (int32_t i = 0; i < fieldNames->get_Count(); ++i)
        {
            Append(body, "\r\n--");
            Append(body, boundary);
            Append(body, "\r\nContent-Type: ");
            Append(body, utf8->GetBytes(types->get_Item(i)));
            Append(body, "\r\nContent-Disposition: form-data; name=\"");
            Append(body, HeaderName(fieldNames->get_Item(i)));
            Append(body, "\"");
            if (Ref<String> file = fileNames->get_Item(i))
            {
                Append(body, "; filename=\"");
                Append(body, HeaderName(file));
                Append(body, "\"");
            }
            Append(body, "\r\n\r\n");
            Append(body, formData->get_Item(i));
        }
        Append(body, "\r\n--");
        Append(body, boundary);
        Append(body, "--\r\n");
        return ToArray(body);
    }
    for (int32_t i = 0; i < fieldNames->get_Count(); ++i)
    {
        if (i > 0)
            body.push_back('&');
        Append(body, WWWEscaper::EscapeUrl(utf8->GetBytes(fieldNames->get_Item(i))));
        body.push_back('=');
        Append(body, WWWEscaper::EscapeUrl(formData->get_Item(i)));
    }
    return ToArray(body);
}

// ---- URL escaping for scripts ----------------------------------------------------------------------------

Ref<String> WWWEscaping::EscapeUrlText(const Ref<String>& text) { return EscapeUrlText(text, Encoding::get_UTF8()); }

Ref<String> WWWEscaping::EscapeUrlText(const Ref<String>& text, const Ref<Encoding>& encoding)
{
    if (text == nullptr || encoding == nullptr)
        return nullptr;
    if (text->Length() == 0)
        return String::Empty();
    return WWWEscaper::EscapeUrl(text, encoding);
}
} // namespace ZorvoEngine
