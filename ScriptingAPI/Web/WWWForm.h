#pragma once
// Request bodies that scripts build for POST requests (multipart/form-data once a binary field was
// added, else application/x-www-form-urlencoded) and the byte escaper shared by URL escaping and the
// "Q" encoded words that carry non-ASCII names in multipart headers.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/List.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"

namespace System::Text
{
class Encoding;
}

namespace ZorvoEngine
{
using Bytes = System::Ref<System::Array<uint8_t>>;

class WWWEscaper : public System::Object
{
    ZORVO_CLASS(WWWEscaper, System::Object)

    static Bytes EscapeBytes(const Bytes& input, uint8_t escapeByte, uint8_t spaceByte, const Bytes& forbidden, bool upperCase);
    static System::Ref<System::String> EscapeUrl(const System::Ref<System::String>& text, const System::Ref<System::Text::Encoding>& encoding);
    static Bytes EscapeUrl(const Bytes& bytes);
    static System::Ref<System::String> EscapeQuotedPrintable(const System::Ref<System::String>& text,
                                                             const System::Ref<System::Text::Encoding>& encoding);
    static bool IsSevenBitClean(const Bytes& bytes);
    static bool IsSevenBitClean(const System::Ref<System::String>& text, const System::Ref<System::Text::Encoding>& encoding);
    static bool ContainsByte(const Bytes& array, uint8_t value);
    static Bytes ByteToHex(uint8_t value, const Bytes& digits);

    // The static state, made once.
    struct Tables
    {
        Bytes upperHex, lowerHex, urlForbidden, quotedPrintableForbidden;
    };
    static const Tables& GetTables();
};

#define ZORVO_WWW_POST_FORM_FIELDS(F)                                                             \
    F(System::Ref<System::List<Bytes>>, formData, ::System::Fields::Private)                      \
    F(System::Ref<System::List<System::Ref<System::String>>>, fieldNames, ::System::Fields::Private) \
    F(System::Ref<System::List<System::Ref<System::String>>>, fileNames, ::System::Fields::Private)  \
    F(System::Ref<System::List<System::Ref<System::String>>>, types, ::System::Fields::Private)      \
    F(Bytes, boundary, ::System::Fields::Private)                                                  \
    F(System::Boolean, containsFiles, ::System::Fields::Private)

class WWWPostForm : public System::Object
{
    ZORVO_CLASS(WWWPostForm, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_WWW_POST_FORM_FIELDS)

    static System::Ref<WWWPostForm> New();
    void Ctor();
    void AddTextField(const System::Ref<System::String>& name, const System::Ref<System::String>& value);
    void AddTextField(const System::Ref<System::String>& name, const System::Ref<System::String>& value,
                      const System::Ref<System::Text::Encoding>& encoding);
    void AddBinaryField(const System::Ref<System::String>& name, const Bytes& contents, const System::Ref<System::String>& fileName);
    void AddBinaryField(const System::Ref<System::String>& name, const Bytes& contents, const System::Ref<System::String>& fileName,
                        const System::Ref<System::String>& mimeType);
    System::Ref<System::Dictionary<System::Ref<System::String>, System::Ref<System::String>>> get_postHeaders();
    Bytes get_postBody();
};

// URL escaping for scripts (null for a null text or encoding; the shared empty text for an empty one).
struct WWWEscaping
{
    static System::Ref<System::String> EscapeUrlText(const System::Ref<System::String>& text);
    static System::Ref<System::String> EscapeUrlText(const System::Ref<System::String>& text, const System::Ref<System::Text::Encoding>& encoding);
};
} // namespace ZorvoEngine
