// The settings store: defaults on first start, the option bits, the remembered accounts with their
// servers, credentials kept out of the preference text, and damaged or oversized stored texts.

#include "Game/Login/SettingsStore.h"
#include "Game/Player/PlayerData.h"
#include "Platform/iOS/Folders.h"
#include "Platform/iOS/Keychain.h"
#include "Runtime/Utilities/PlatformSettings.h"
#include "Tests/Support/FilePreferences.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/KilledSaves.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemorySettingsStore.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

namespace Game
{
namespace
{
using namespace System;

using SettingsMapStore = MemorySettingsStore;

class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        m_Home = NewTestFolder("zorvo-settings");
        ASSERT_FALSE(m_Home.empty());
        m_PreviousHome = ios::ApplicationHome();
        ios::SetApplicationHome(m_Home);
        SetPlatformSettingsStore(&store);
        SettingsStore::Release();
        PlayerData::Release();
        PlayerData::Hooks() = PlayerHooks{};
    }
    void TearDown() override
    {
        SettingsStore::Release();
        PlayerData::Release();
        PlayerData::Hooks() = PlayerHooks{};
        SetPlatformSettingsStore(nullptr);
        ios::SetApplicationHome(m_PreviousHome);
        std::filesystem::remove_all(m_Home);
    }
    nlohmann::json Stored() const { return nlohmann::json::parse(store.values.at(SettingsStore::kPrefsKey)); }
    // A new run: the store is made again from what is stored.
    static SettingsStore* Restart()
    {
        SettingsStore::Release();
        return SettingsStore::Instance();
    }
    static std::vector<std::string> Names(SettingsStore* s)
    {
        std::vector<std::string> out;
        for (const Ref<AccountEntry>& e : *s->GetAccounts())
            out.push_back(e->AccountName->ToUtf8());
        return out;
    }
    static std::vector<uint16_t> Servers(const Ref<AccountEntry>& e)
    {
        std::vector<uint16_t> out;
        for (uint16_t s : *e->ServerIds)
            out.push_back(s);
        return out;
    }

    SettingsMapStore store;
    std::string m_Home;
    std::string m_PreviousHome;
};

TEST_F(SettingsStoreTest, FirstStartStoresTheDefaults)
{
    SettingsStore* s = SettingsStore::Instance();
    EXPECT_EQ(s->GetAccounts()->Count(), 0);
    EXPECT_EQ(s->GetShadowMode(), 2);
    std::vector<int32_t> on;
    for (int32_t n = 1; n <= 80; ++n)
        if (s->IsOptionSet(n))
            on.push_back(n);
    EXPECT_EQ(on, (std::vector<int32_t>{3, 4, 5, 6, 10, 11, 12, 13, 14}));
    ASSERT_EQ(store.values.count(SettingsStore::kPrefsKey), 1u) << "stored before Load returns";
    EXPECT_EQ(store.syncs, 1);
    EXPECT_EQ(Stored()["shadowMode"], 2);
    EXPECT_EQ(Stored()["optionBits"].size(), 10u);
    EXPECT_TRUE(s->loginLayoutFlag);
    EXPECT_FALSE(s->showCredentials);
    EXPECT_FALSE(s->socialBound);
}

TEST_F(SettingsStoreTest, EverySetterWritesThroughAndSurvivesARestart)
{
    SettingsStore* s = SettingsStore::Instance();
    const int before = store.writes;
    s->SetOption3(true); // already on: written all the same
    EXPECT_EQ(store.writes, before + 1);
    s->SetOption5(false);
    s->SetShadowMode(SettingsStore::ShadowModeFor(s->IsOption5Set()));
    s->SetOption2(true);
    EXPECT_EQ(store.writes, before + 4);
    s = Restart();
    EXPECT_FALSE(s->IsOption5Set());
    EXPECT_TRUE(s->IsOption2Set());
    EXPECT_EQ(s->GetShadowMode(), 0);
    EXPECT_EQ(SettingsStore::ShadowModeFor(true), 2);
}

TEST_F(SettingsStoreTest, RemembersTheLastThreeAccountsWithTwoServersEach)
{
    SettingsStore* s = SettingsStore::Instance();
    PlayerData* player = PlayerData::Instance();
    player->SetServerId(7);
    s->RememberAccount("a1", "p1");
    s->RememberAccount("b2#guest9", "p2");
    s->RememberAccount("c3", "p3");
    s->RememberAccount("d4", "p4");
    EXPECT_EQ(Names(s), (std::vector<std::string>{"b2#guest9", "c3", "d4"}));
    std::string secret;
    EXPECT_FALSE(ios::Keychain::GetItem(SettingsStore::kKeychainService, "a1", secret)) << "the dropped account's item goes";
    EXPECT_EQ((*s->GetAccounts())[0]->Value, 1) << "the quick-start marker";
    // An account already there moves to the end with its new credential and kind.
    s->RememberAccount("b2#guest9", "new");
    EXPECT_EQ(Names(s), (std::vector<std::string>{"c3", "d4", "b2#guest9"}));
    EXPECT_EQ((*s->GetAccounts())[2]->Text->ToUtf8(), "new");
    // The same account on three servers keeps the last two, newest first.
    for (uint16_t server : {1, 2, 3})
    {
        player->SetServerId(server);
        s->RememberAccount("d4", "p4");
    }
    const Ref<AccountEntry> last = s->GetLastAccount();
    EXPECT_EQ(last->AccountName->ToUtf8(), "d4");
    EXPECT_EQ(Servers(last), (std::vector<uint16_t>{3, 2}));
    EXPECT_EQ(player->GetServerId(), 3);
    EXPECT_EQ(player->GetAccountEntry()->AccountName->ToUtf8(), "d4") << "the player keeps the newest account";
    // A null account changes nothing.
    s->RememberAccount(Ref<String>(), String::New("x"));
    EXPECT_EQ(s->GetAccounts()->Count(), 3);
    auto map = s->BuildAccountMap();
    EXPECT_EQ(map->Count(), 3);
    EXPECT_TRUE(map->ContainsKey(String::New("c3")));
}

TEST_F(SettingsStoreTest, NoAccountGivesAnEmptyEntryAndServerOne)
{
    PlayerData::Instance()->SetServerId(9);
    const Ref<AccountEntry> e = SettingsStore::Instance()->GetLastAccount();
    EXPECT_FALSE(e->HasAccountName());
    EXPECT_EQ(PlayerData::Instance()->GetServerId(), 1);
    EXPECT_EQ(SettingsStore::Instance()->GetAccounts()->Count(), 0);
}

TEST_F(SettingsStoreTest, CredentialsStayOutOfThePreferenceText)
{
    SettingsStore::Instance()->RememberAccount("alice", "s3cret");
    EXPECT_EQ(store.values.at(SettingsStore::kPrefsKey).find("s3cret"), std::string::npos);
    EXPECT_EQ(Stored()["accounts"][0]["credential"], "");
    SettingsStore* s = Restart();
    EXPECT_EQ((*s->GetAccounts())[0]->Text->ToUtf8(), "s3cret") << "filled from the keychain";

    // A text of an older build with the credential inside: moved to the keychain, text rewritten.
    store.values[SettingsStore::kPrefsKey] =
        R"({"defaultOptions":[3],"accounts":[{"kind":0,"account":"bob","credential":"old","recentServers":[4]}],"shadowMode":0,"optionBits":[4,0,0,0,0,0,0,0,0,0]})";
    s = Restart();
    EXPECT_EQ((*s->GetAccounts())[0]->Text->ToUtf8(), "old");
    EXPECT_EQ(Stored()["accounts"][0]["credential"], "");
    std::string secret;
    ASSERT_TRUE(ios::Keychain::GetItem(SettingsStore::kKeychainService, "bob", secret));
    EXPECT_EQ(secret, "old");
    EXPECT_TRUE(s->IsOptionSet(3));
    EXPECT_FALSE(s->IsOptionSet(4));
}

// Save n remembers account n with its credential on server n; the options and the shadow mode set
// once before stay as they were.
std::string KilledAccount(uint32_t n) { return "account" + std::to_string(n) + "-" + std::string(n % 5 * 60, 'n'); }
std::string KilledCredential(uint32_t n) { return "secret" + std::to_string(n) + std::string(n % 9 * 40, '*'); }
uint16_t KilledServer(uint32_t n) { return uint16_t(n % 500 + 1); }

TEST_F(SettingsStoreTest, TheSettingsAndTheRememberedAccountsReadBackWholeAfterAKillAtAnyMoment)
{
    const std::string prefsPath = m_Home + "/preferences.plist";
    std::unique_ptr<FilePreferences> writerPrefs;
    const auto setUp = [&] {
        // Each writer starts on a new device.
        std::filesystem::remove(prefsPath);
        std::filesystem::remove(ios::Keychain::StoragePath());
        writerPrefs = std::make_unique<FilePreferences>(prefsPath);
        SetPlatformSettingsStore(writerPrefs.get());
        SettingsStore* s = Restart();
        s->SetOption2(true);
        s->SetOption3(false);
        s->SetShadowMode(1);
    };
    const auto save = [](uint32_t n) {
        PlayerData::Instance()->SetServerId(KilledServer(n));
        SettingsStore::Instance()->RememberAccount(KilledAccount(n), KilledCredential(n));
    };
    const auto check = [&](const KilledSaves::Window& saved) {
        SCOPED_TRACE(saved.ToString());
        // The next run, on what the files hold.
        FilePreferences prefs(prefsPath);
        SetPlatformSettingsStore(&prefs);
        PlayerData::Release();
        SettingsStore* s = Restart();
        std::string damaged;
        EXPECT_FALSE(prefs.GetString(SettingsStore::kDamagedPrefsKey, damaged)) << damaged.substr(0, 40);
        EXPECT_TRUE(s->IsOption2Set());
        EXPECT_FALSE(s->IsOption3Set());
        EXPECT_EQ(s->GetShadowMode(), 1);
        // The newest three accounts of one save, each with the credential it was remembered with.
        const std::vector<std::string> names = Names(s);
        const uint32_t first = saved.finished / 1000 * 1000;
        EXPECT_TRUE(saved.Holds([&](uint32_t n) {
            std::vector<std::string> expected;
            for (uint32_t i = std::max(first, n - 2); i <= n; ++i)
                expected.push_back(KilledAccount(i));
            return names == expected;
        })) << names.size() << " accounts, the newest " << (names.empty() ? "none" : names.back());
        for (const Ref<AccountEntry>& e : *s->GetAccounts())
        {
            const uint32_t n = uint32_t(std::stoul(e->AccountName->ToUtf8().substr(7)));
            EXPECT_EQ(e->Text->ToUtf8(), KilledCredential(n)) << "the credential of " << e->AccountName->ToUtf8();
            EXPECT_EQ(Servers(e), std::vector<uint16_t>{KilledServer(n)});
        }
        // What the next login offers: the newest account on its server.
        const Ref<AccountEntry> last = s->GetLastAccount();
        ASSERT_TRUE(last->HasAccountName());
        EXPECT_EQ(PlayerData::Instance()->GetServerId(), KilledServer(uint32_t(std::stoul(last->AccountName->ToUtf8().substr(7)))));
        SetPlatformSettingsStore(&store);
    };
    std::string error;
    KilledSaves::Plan plan;
    plan.rounds = 30;
    EXPECT_TRUE(KilledSaves::Run(plan, setUp, save, check, &error)) << error;
}

TEST_F(SettingsStoreTest, DamagedTextIsKeptAsideAndOversizedTextIsClamped)
{
    for (const char* damaged : {"{not json", "[1,2,3]", R"({"accounts":[]})"})
    {
        store.values[SettingsStore::kPrefsKey] = damaged;
        LogCapture log;
        SettingsStore* s = Restart();
        EXPECT_EQ(store.values.at(SettingsStore::kDamagedPrefsKey), damaged);
        EXPECT_TRUE(log.Contains("The stored settings could not be read; they were kept under GameSettingsData.damaged "
                                 "and the defaults are used."))
            << damaged;
        EXPECT_TRUE(s->IsOption13Set()) << damaged;
        EXPECT_EQ(s->GetShadowMode(), 2);
    }
    store.values[SettingsStore::kPrefsKey] = R"({"defaultOptions":[3],"accounts":[
        {"account":"a","recentServers":[1,2,3]},{"account":"b"},{"account":"a","recentServers":[5,6,7]},
        {"account":"c"},{"account":"d","kind":1},{"account":5}],
        "shadowMode":2,"optionBits":[1,2,3,4,5,6,7,8,9,10,11,12]})";
    SettingsStore* s = Restart();
    EXPECT_EQ(Names(s), (std::vector<std::string>{"a", "c", "d"})) << "newest three, each name once";
    EXPECT_EQ(Servers((*s->GetAccounts())[0]), (std::vector<uint16_t>{5, 6}));
    EXPECT_EQ(Stored()["optionBits"].size(), 10u);
    EXPECT_TRUE(s->IsOptionSet(74)) << "byte 10 kept";
    EXPECT_FALSE(s->IsOptionSet(73));
}
} // namespace
} // namespace Game
