#include "ScriptingAPI/Web/WWWForm.h"

#include "Platform/Managed/Text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace ZorvoEngine;
using System::Ref;
using System::String;

namespace
{
Bytes FormBytes(const std::string& text)
{
    Bytes bytes = System::Array<uint8_t>::New(int32_t(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        bytes->Data()[i] = uint8_t(text[i]);
    return bytes;
}

std::string FormText(const Bytes& bytes) { return std::string(reinterpret_cast<const char*>(bytes->Data()), size_t(bytes->GetLength())); }

std::string ContentType(WWWPostForm& form) { return form.get_postHeaders()->get_Item(String::New("Content-Type"))->ToUtf8(); }

std::string BoundaryOf(WWWPostForm& form)
{
    const std::string type = ContentType(form);
    const std::string prefix = "multipart/form-data; boundary=\"";
    return type.substr(prefix.size(), 40);
}
} // namespace

TEST(WWWPostForm, TextFieldsMakeAnUrlEncodedBody)
{
    Ref<WWWPostForm> form = WWWPostForm::New();
    EXPECT_EQ(FormText(form->get_postBody()), "");
    form->AddTextField(String::New("first name"), String::New("J\xC3\xBCrgen & co/1"));
    form->AddTextField(String::New("n"), String::New("a+b=c"));
    EXPECT_EQ(ContentType(*form), "application/x-www-form-urlencoded");
    EXPECT_EQ(FormText(form->get_postBody()), "first+name=J%c3%bcrgen+%26+co%2f1&n=a%2bb%3dc");
    // The value goes in the encoding given; the name always as UTF-8.
    Ref<WWWPostForm> ascii = WWWPostForm::New();
    ascii->AddTextField(String::New("k"), String::New("v\xC3\xA9"), System::Text::Encoding::get_ASCII());
    EXPECT_EQ(FormText(ascii->get_postBody()), "k=v%3f");
    EXPECT_THROW(ascii->AddTextField(String::New("k"), String::New("v"), nullptr), System::ManagedException);
}

TEST(WWWPostForm, ABinaryFieldSwitchesTheWholeFormToMultipart)
{
    Ref<WWWPostForm> form = WWWPostForm::New();
    form->AddTextField(String::New("user"), String::New("ann"));
    form->AddBinaryField(String::New("avatar"), FormBytes(std::string("\x89PNG\r\n\x1a\n!", 9)), nullptr);
    form->AddBinaryField(String::New("blob"), FormBytes(std::string("\x89PNG\r\n\x1a\n", 8)), nullptr);
    form->AddBinaryField(String::New("doc"), FormBytes("x"), String::New("r\xC3\xA9sum\xC3\xA9.txt"), String::New("text/x"));
    form->AddBinaryField(String::New("a=?b"), FormBytes(""), String::New("plain.bin"));
    const std::string boundary = BoundaryOf(*form);
    EXPECT_EQ(ContentType(*form), "multipart/form-data; boundary=\"" + boundary + "\"");
    const std::string expected =
        "\r\n--" + boundary + "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\nContent-Disposition: form-data; name=\"user\"\r\n\r\nann" +
        "\r\n--" + boundary + "\r\nContent-Type: image/png\r\nContent-Disposition: form-data; name=\"avatar\"; filename=\"avatar.png\"\r\n\r\n" +
        std::string("\x89PNG\r\n\x1a\n!", 9) + "\r\n--" + boundary +
        "\r\nContent-Type: application/octet-stream\r\nContent-Disposition: form-data; name=\"blob\"; filename=\"blob.dat\"\r\n\r\n" +
        std::string("\x89PNG\r\n\x1a\n", 8) + "\r\n--" + boundary +
        "\r\nContent-Type: text/x\r\nContent-Disposition: form-data; name=\"doc\"; filename=\"=?utf-8?Q?r=C3=A9sum=C3=A9=2Etxt?=\"\r\n\r\nx" +
        "\r\n--" + boundary +
        "\r\nContent-Type: application/octet-stream\r\nContent-Disposition: form-data; name=\"=?utf-8?Q?a=3D=3Fb?=\"; filename=\"plain.bin\"\r\n\r\n" +
        "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(FormText(form->get_postBody()), expected);
    EXPECT_THROW(form->AddBinaryField(String::New("none"), nullptr, nullptr), System::ManagedException);
}

TEST(WWWPostForm, EveryFormHasItsOwnAlphanumericBoundary)
{
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i)
    {
        Ref<WWWPostForm> form = WWWPostForm::New();
        form->AddBinaryField(String::New("f"), FormBytes("1"), nullptr);
        const std::string boundary = BoundaryOf(*form);
        ASSERT_EQ(boundary.size(), 40u);
        for (char c : boundary)
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << boundary;
        seen.insert(boundary);
    }
    EXPECT_EQ(seen.size(), 20u);
}

TEST(WWWEscaper, EscapesBytesForUrlsAndEncodedWords)
{
    struct Case
    {
        std::string input, url, quotedPrintable;
    };
    const Case cases[] = {
        {"", "", ""},
        {"\xFF", "%ff", "=FF"},
        {"a b", "a+b", "a_b"},
        {"A-z_0.~*", "A-z_0.~*", "A-z=5F0=2E=7E*"},
        {"?&=/%", "%3f%26%3d%2f%25", "=3F=26=3D/=25"},
        {"\n\x7F", "%0a%7f", "=0A=7F"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FormText(WWWEscaper::EscapeUrl(FormBytes(c.input))), c.url) << c.input;
        const Bytes& forbidden = WWWEscaper::GetTables().quotedPrintableForbidden;
        EXPECT_EQ(FormText(WWWEscaper::EscapeBytes(FormBytes(c.input), '=', '_', forbidden, true)), c.quotedPrintable) << c.input;
    }
    EXPECT_TRUE(WWWEscaper::IsSevenBitClean(FormBytes("")));
    EXPECT_FALSE(WWWEscaper::IsSevenBitClean(FormBytes("tab\t")));
}

TEST(WWWEscaper, EscapeUrlTextAnswersNullAndTheSharedEmptyText)
{
    EXPECT_EQ(WWWEscaping::EscapeUrlText(nullptr), nullptr);
    EXPECT_EQ(WWWEscaping::EscapeUrlText(String::New("x"), nullptr), nullptr);
    EXPECT_EQ(WWWEscaping::EscapeUrlText(String::New("")).Get(), String::Empty().Get());
    EXPECT_EQ(WWWEscaping::EscapeUrlText(String::New("a b\xC3\xA9"))->ToUtf8(), "a+b%c3%a9");
}
