#include "Game/Text/Misc/MiscUtil.h"

#include <gtest/gtest.h>

#include <string>

using namespace System;
using Game::MiscUtil;

namespace
{
std::string MiscU(const Ref<String>& s) { return s->ToUtf8(); }
Ref<String> MiscS(const char* s) { return String::New(s); }
} // namespace

TEST(MiscUtil, Md5)
{
    EXPECT_EQ(MiscU(MiscUtil::Md5OfText(MiscS("abc"))), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(MiscU(MiscUtil::Md5OfText(MiscS(""))), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(MiscU(MiscUtil::Md5Hex(nullptr)), "D41D8CD98F00B204E9800998ECF8427E");
    // Non-ASCII text hashes its UTF-8 bytes.
    EXPECT_EQ(MiscU(MiscUtil::Md5OfText(String::New(u"\u00e9"))), MiscU(MiscUtil::Md5Hex(MiscUtil::Utf8Bytes(MiscS("\xc3\xa9")))));
    EXPECT_EQ(MiscUtil::Utf8Bytes(String::New(u"\u00e9"))->GetLength(), 2);
}

TEST(MiscUtil, SmallHelpers)
{
    EXPECT_EQ(MiscU(MiscUtil::ZeroPad(7, 3)), "007");
    EXPECT_EQ(MiscU(MiscUtil::ZeroPad(12345, 3)), "12345");
    EXPECT_EQ(MiscU(MiscUtil::ZeroPad(-5, 4)), "00-5");
    EXPECT_EQ(MiscU(MiscUtil::AppendPadded5(MiscS("id"), 42)), "id00042");
    EXPECT_EQ(MiscU(MiscUtil::FirstEight(MiscS("abcdefghij"))), "abcdefgh");
    EXPECT_EQ(MiscU(MiscUtil::FirstEight(MiscS("abc"))), "abc");
    EXPECT_EQ(MiscU(MiscUtil::LastChars(MiscS("abcdef"), 2)), "ef");
    EXPECT_EQ(MiscU(MiscUtil::LastChars(MiscS("ab"), 5)), "ab");
    EXPECT_EQ(MiscU(MiscUtil::LastChars(MiscS("ab"), -1)), "");
    EXPECT_EQ(MiscU(MiscUtil::DefaultText(MiscUtil::DefaultBytes(MiscS("round")))), "round");
}

TEST(MiscUtil, TaggedTexts)
{
    EXPECT_EQ(MiscUtil::TagNumber(MiscS("#42@x")), 42);
    EXPECT_EQ(MiscUtil::TagNumber(MiscS("42")), 0);
    EXPECT_EQ(MiscUtil::TagNumber(MiscS("@x")), 0);
    EXPECT_EQ(MiscUtil::TagNumber(MiscS("#4z@x")), 0);
    EXPECT_EQ(MiscU(MiscUtil::TagDomain(MiscS("a@B"))), "b");
    EXPECT_EQ(MiscU(MiscUtil::TagDomain(MiscS("a@B@c"))), "b");
    EXPECT_EQ(MiscU(MiscUtil::TagDomain(MiscS("aB"))), "");
}
