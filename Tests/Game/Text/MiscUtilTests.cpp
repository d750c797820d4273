#include "Game/Text/Misc/MiscUtil.h"

#include <gtest/gtest.h>

#include <string>

using namespace System;
using Game::MiscUtil;

namespace
{
std::string U(const Ref<String>& s) { return s->ToUtf8(); }
Ref<String> S(const char* s) { return String::New(s); }
} // namespace

TEST(MiscUtil, Md5)
{
    EXPECT_EQ(U(MiscUtil::Md5OfText(S("abc"))), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(U(MiscUtil::Md5OfText(S(""))), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(U(MiscUtil::Md5Hex(nullptr)), "D41D8CD98F00B204E9800998ECF8427E");
    // Non-ASCII text hashes its UTF-8 bytes.
    EXPECT_EQ(U(MiscUtil::Md5OfText(String::New(u"\u00e9"))), U(MiscUtil::Md5Hex(MiscUtil::Utf8Bytes(S("\xc3\xa9")))));
    EXPECT_EQ(MiscUtil::Utf8Bytes(String::New(u"\u00e9"))->GetLength(), 2);
}

TEST(MiscUtil, SmallHelpers)
{
    EXPECT_EQ(U(MiscUtil::ZeroPad(7, 3)), "007");
    EXPECT_EQ(U(MiscUtil::ZeroPad(12345, 3)), "12345");
    EXPECT_EQ(U(MiscUtil::ZeroPad(-5, 4)), "00-5");
    EXPECT_EQ(U(MiscUtil::AppendPadded5(S("id"), 42)), "id00042");
    EXPECT_EQ(U(MiscUtil::FirstEight(S("abcdefghij"))), "abcdefgh");
    EXPECT_EQ(U(MiscUtil::FirstEight(S("abc"))), "abc");
    EXPECT_EQ(U(MiscUtil::LastChars(S("abcdef"), 2)), "ef");
    EXPECT_EQ(U(MiscUtil::LastChars(S("ab"), 5)), "ab");
    EXPECT_EQ(U(MiscUtil::LastChars(S("ab"), -1)), "");
    EXPECT_EQ(U(MiscUtil::DefaultText(MiscUtil::DefaultBytes(S("round")))), "round");
}

TEST(MiscUtil, TaggedTexts)
{
    EXPECT_EQ(MiscUtil::TagNumber(S("#42@x")), 42);
    EXPECT_EQ(MiscUtil::TagNumber(S("42")), 0);
    EXPECT_EQ(MiscUtil::TagNumber(S("@x")), 0);
    EXPECT_EQ(MiscUtil::TagNumber(S("#4z@x")), 0);
    EXPECT_EQ(U(MiscUtil::TagDomain(S("a@B"))), "b");
    EXPECT_EQ(U(MiscUtil::TagDomain(S("a@B@c"))), "b");
    EXPECT_EQ(U(MiscUtil::TagDomain(S("aB"))), "");
}
