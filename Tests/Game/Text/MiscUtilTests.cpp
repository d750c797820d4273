#include "Game/Text/Misc/MiscUtil.h"
#include "ScriptingAPI/Bindings/ShellServiceBindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

namespace
{
struct MiscUtilShell : ZorvoEngine::ScriptingShellServices
{
    const char* id = nullptr;
    int reads = 0;
    const char* GetAdvertisingIdentifier() override
    {
        ++reads;
        return id;
    }
};
} // namespace

TEST(MiscUtil, DeviceIdIsReadOncePerRun)
{
    MiscUtilShell shell;
    shell.id = "6D92078A-8246-4BA4-AE5B-76104861E7DC";
    ZorvoEngine::SetScriptingShellServices(&shell);
    MiscUtil::ResetDeviceIdForTests();
    EXPECT_EQ(MiscUtil::GetDeviceId()->ToUtf8(), shell.id);
    EXPECT_EQ(MiscUtil::GetDeviceId()->ToUtf8(), shell.id);
    EXPECT_EQ(shell.reads, 1);
    EXPECT_TRUE(MiscUtil::IsDeviceIdRead());

    // Without an advertising identifier the network reader answers (never an empty text).
    shell.id = nullptr;
    MiscUtil::ResetDeviceIdForTests();
    EXPECT_FALSE(MiscUtil::GetDeviceId()->ToUtf8().empty());
    ZorvoEngine::SetScriptingShellServices(nullptr);
    MiscUtil::ResetDeviceIdForTests();
}

TEST(MiscUtil, NetworkDeviceIdChoosesTheFirstEthernetAddress)
{
    using I = MiscUtil::NetworkInterfaceInfo;
    const struct
    {
        std::vector<I> interfaces;
        std::string id;
    } cases[] = {
        {{}, MiscUtil::kDefaultDeviceId},
        {{{"lo", "", 6}, {"wlan0", "AA", 71}}, MiscUtil::kDefaultDeviceId},         // no address, not Ethernet
        {{{"eth0", "A1", 6}, {"eth1", "B2", 117}}, "A1"},                           // the first one
        {{{"Virtual Adapter", "C3", 6}, {"eth1", "B2", 117}}, "B2"},                // marked ones come last
        {{{"virtual1", "C3", 6}, {"VIRTUAL2", "D4", 117}}, "D4"},                   // the last marked one
        {{{"eth0", "", 6}, {"virtual1", "C3", 6}}, "C3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MiscUtil::MacDeviceIdFrom(c.interfaces), c.id);
}

TEST(MiscUtil, DeviceIdProviderKeepsTheBuildsPlatformVariant)
{
    MiscUtilShell shell;
    shell.id = "IOS-AD-ID";
    ZorvoEngine::SetScriptingShellServices(&shell);
    Game::DeviceIdProvider::ResetForTests();
#if defined(ZORVO_SYMBOL_ZORVO_IOS)
    EXPECT_EQ(Game::DeviceIdProvider::Id()->ToUtf8(), "IOS-AD-ID"); // the advertising identifier
#elif defined(ZORVO_SYMBOL_ZORVO_EDITOR) || defined(ZORVO_SYMBOL_ZORVO_STANDALONE_WIN)
    EXPECT_FALSE(Game::DeviceIdProvider::Id()->ToUtf8().empty()); // a network interface
#else
    EXPECT_EQ(Game::DeviceIdProvider::Id()->ToUtf8(), ""); // no variant kept
#endif
    shell.id = "CHANGED";
    const std::string first = Game::DeviceIdProvider::Id()->ToUtf8();
    EXPECT_NE(first, "CHANGED"); // filled once
    ZorvoEngine::SetScriptingShellServices(nullptr);
    Game::DeviceIdProvider::ResetForTests();
}
