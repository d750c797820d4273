#include "Game/Login/SettingsStore.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/Hook.h"

#include "Game/Foundation/Notices.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/BitFlags.h"
#include "Game/Text/GameText.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PlatformSettings.h"
#include "ScriptingAPI/Plugins/KeychainPlugin.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Game
{
using namespace System;
using Json = nlohmann::ordered_json;

GAME_DEFINE_CLASS(SettingsStore)
{
}

namespace
{
Hook<void()>& StartLoginFn()
{
    static Hook<void()>* f = new Hook<void()>("SettingsStore", "StartLogin");
    return *f;
}

Hook<void()>& StartSocialBindFn()
{
    static Hook<void()>* f = new Hook<void()>("SettingsStore", "StartSocialBind");
    return *f;
}
// Made at load, so that the composition's check finds them before the first call.
[[maybe_unused]] const bool kStartLoginFnMade = (StartLoginFn(), StartSocialBindFn(), true);

struct RegisterSettingsWithNotices
{
    RegisterSettingsWithNotices() { BundleManager::GetHooks().startLogin = [] { SettingsStore::StartLogin(); }; }
} gRegisterSettingsWithNotices;

Ref<String> SettingsService() { return String::New(SettingsStore::kKeychainService); }

std::string SettingsUtf8(const Ref<String>& s) { return s.Get() ? s->ToUtf8() : std::string(); }

// A member of a stored object, or null when it is absent (reading never throws or asserts).
const Json& SettingsMember(const Json& object, const char* key)
{
    static const Json* none = new Json();
    if (!object.is_object())
        return *none;
    auto it = object.find(key);
    return it == object.end() ? *none : *it;
}

Ref<AccountEntry> SettingsNewEntry() { return AccountEntry::Create(); }

void SettingsForget(const Ref<AccountEntry>& entry)
{
    if (entry.Get() && entry->HasAccountName())
        ZorvoEngine::KeychainPlugin::DeleteSecret(SettingsService(), entry->AccountName);
}
} // namespace

const char16_t* SettingsStore::AccountMarker(int32_t kind)
{
    switch (kind)
    {
        case 1: return PlayerData::kAccountMarker;
        case 2: return u"#fb";
        case 3: return u"#gc";
        case 4: return u"#tw";
        default: return nullptr;
    }
}

uint8_t SettingsStore::AccountKindOf(const Ref<String>& account)
{
    if (!account.Get())
        return 0;
    for (int32_t kind : {4, 1, 2, 3})
        if (account->View().find(std::u16string_view(AccountMarker(kind))) != std::u16string_view::npos)
            return static_cast<uint8_t>(kind);
    return 0;
}

void SettingsStore::Init()
{
    m_Accounts = AccountList::New();
    Load();
    PlayerData::Hooks().StoredAccountEntry = [] { return SettingsStore::Instance()->GetLastAccount(); };
}

void SettingsStore::ApplyDefaults()
{
    m_Accounts = AccountList::New();
    m_DefaultOptions.assign(std::begin(kDefaultOptions), std::end(kDefaultOptions));
    m_ShadowMode = 2;
    std::fill(std::begin(m_OptionBits), std::end(m_OptionBits), 0);
    for (int32_t n : m_DefaultOptions)
        BitFlags::Set(m_OptionBits, kOptionBytes, n, true);
}

// Reads a stored text; false when it is not a settings object. Loads clamp what they read: at most
// three accounts (the newest, each name once), two servers each and ten option bytes.
bool SettingsStore::ReadText(const std::string& text)
{
    const Json j = Json::parse(text, nullptr, false);
    if (!j.is_object())
        return false;
    auto intOr = [](const Json& v, int64_t fallback) { return v.is_number_integer() ? v.get<int64_t>() : fallback; };
    std::vector<int32_t> defaults;
    if (auto it = j.find("defaultOptions"); it != j.end() && it->is_array())
        for (const Json& v : *it)
            if (v.is_number_integer())
                defaults.push_back(static_cast<int32_t>(v.get<int64_t>()));
    uint8_t bits[kOptionBytes] = {};
    if (auto it = j.find("optionBits"); it != j.end() && it->is_array())
        for (size_t i = 0; i < it->size() && i < static_cast<size_t>(kOptionBytes); ++i)
            bits[i] = static_cast<uint8_t>(intOr((*it)[i], 0));
    else
        return false;
    const int32_t shadow = static_cast<int32_t>(intOr(SettingsMember(j, "shadowMode"), 2));

    Ref<AccountList> accounts = AccountList::New();
    bool movedCredential = false;
    if (auto it = j.find("accounts"); it != j.end() && it->is_array())
    {
        // Newest last: walk from the end so the newest copy of a name wins and the newest three stay.
        std::vector<Ref<AccountEntry>> kept;
        for (auto e = it->rbegin(); e != it->rend() && static_cast<int32_t>(kept.size()) < kMaxAccounts; ++e)
        {
            if (!SettingsMember(*e, "account").is_string())
                continue;
            Ref<String> name = String::New(SettingsMember(*e, "account").get<std::string>());
            if (std::any_of(kept.begin(), kept.end(), [&](const Ref<AccountEntry>& k) { return String::Equals(k->AccountName, name); }))
                continue;
            Ref<AccountEntry> entry = SettingsNewEntry();
            entry->AccountName = name;
            entry->Value = static_cast<uint8_t>(intOr(SettingsMember(*e, "kind"), 0));
            if (const Json& servers = SettingsMember(*e, "recentServers"); servers.is_array())
                for (const Json& s : servers)
                    if (s.is_number_integer() && entry->ServerIds->Count() < kMaxRecentServers)
                        entry->ServerIds->Add(static_cast<uint16_t>(s.get<int64_t>()));
            // A text of an older build may still carry the credential: it moves to the keychain.
            if (const Json& c = SettingsMember(*e, "credential"); c.is_string() && !c.get<std::string>().empty())
            {
                ZorvoEngine::KeychainPlugin::SetSecret(SettingsService(), name, String::New(c.get<std::string>()));
                movedCredential = true;
            }
            Ref<String> secret = ZorvoEngine::KeychainPlugin::GetSecret(SettingsService(), name);
            entry->Text = secret.Get() ? secret : String::Empty();
            kept.push_back(entry);
        }
        for (auto k = kept.rbegin(); k != kept.rend(); ++k)
            accounts->Add(*k);
    }
    (void)movedCredential;
    m_Accounts = accounts;
    m_DefaultOptions = defaults;
    m_ShadowMode = shadow;
    std::copy(std::begin(bits), std::end(bits), std::begin(m_OptionBits));
    return true;
}

void SettingsStore::Load()
{
    // The player preferences' store (what the script side's preferences read and write).
    const std::string text = PlatformGetStringSetting(kPrefsKey, "");
    if (text.empty())
        ApplyDefaults();
    else if (!ReadText(text))
    {
        // Kept for a person to look at; the defaults take over.
        PlatformSetStringSetting(kDamagedPrefsKey, text);
        ErrorString("The stored settings could not be read; they were kept under " + std::string(kDamagedPrefsKey) +
                    " and the defaults are used.");
        ApplyDefaults();
    }
    Save();
}

void SettingsStore::Save()
{
    Json j = Json::object();
    j["defaultOptions"] = m_DefaultOptions;
    Json accounts = Json::array();
    if (m_Accounts.Get())
        for (const Ref<AccountEntry>& e : *m_Accounts)
        {
            Json servers = Json::array();
            for (uint16_t s : *e->ServerIds)
                servers.push_back(s);
            // The credential stays in the keychain.
            accounts.push_back(Json{{"kind", e->Value}, {"account", SettingsUtf8(e->AccountName)}, {"credential", ""},
                                    {"recentServers", servers}});
        }
    j["accounts"] = accounts;
    j["shadowMode"] = m_ShadowMode;
    j["optionBits"] = std::vector<int32_t>(std::begin(m_OptionBits), std::end(m_OptionBits));
    PlatformSetStringSetting(kPrefsKey, j.dump(-1, ' ', false, Json::error_handler_t::replace));
    // Every change is flushed at once.
    if (PlatformSettingsStore* store = GetPlatformSettingsStore())
        store->Synchronize();
}

bool SettingsStore::IsOptionSet(int32_t n) const { return BitFlags::Test(m_OptionBits, kOptionBytes, n); }

void SettingsStore::SetOption(int32_t n, bool on)
{
    BitFlags::Set(m_OptionBits, kOptionBytes, n, on);
    Save();
}

void SettingsStore::SetShadowMode(int32_t mode)
{
    m_ShadowMode = mode;
    Save();
}

void SettingsStore::RememberAccount(const std::string& account, const std::string& credential)
{
    RememberAccount(String::New(account), String::New(credential));
}

void SettingsStore::RememberAccount(const Ref<String>& account, const Ref<String>& credential)
{
    if (!account.Get())
        return;
    int32_t found = -1;
    for (int32_t i = 0; i < m_Accounts->Count(); ++i)
        if (String::CompareOrdinal((*m_Accounts)[i]->AccountName, account) == 0)
            found = i;
    Ref<AccountEntry> entry;
    if (found >= 0)
    {
        entry = (*m_Accounts)[found];
        m_Accounts->RemoveAt(found);
    }
    else
        entry = SettingsNewEntry();
    entry->Value = AccountKindOf(account);
    entry->AccountName = account;
    entry->Text = credential.Get() ? credential : String::Empty();
    ZorvoEngine::KeychainPlugin::SetSecret(SettingsService(), account, entry->Text);
    const uint16_t server = PlayerData::Instance()->GetServerId();
    entry->ServerIds->Remove(server);
    entry->ServerIds->Insert(0, server);
    if (entry->ServerIds->Count() > kMaxRecentServers)
        entry->ServerIds->RemoveAt(entry->ServerIds->Count() - 1);
    m_Accounts->Add(entry);
    Ref<AccountEntry> dropped;
    if (m_Accounts->Count() > kMaxAccounts)
    {
        dropped = (*m_Accounts)[0];
        m_Accounts->RemoveAt(0);
    }
    Save();
    // The dropped account's credential goes once the stored list no longer names it: a run stopped
    // in between leaves an unused keychain item, never a listed account without its credential.
    SettingsForget(dropped);
    PlayerData::Instance()->ReloadAccountEntry();
}

Ref<AccountEntry> SettingsStore::GetLastAccount()
{
    Ref<AccountEntry> entry = SettingsNewEntry();
    PlayerData* player = PlayerData::Instance();
    player->SetServerId(1);
    if (m_Accounts->Count() > 0)
    {
        entry = (*m_Accounts)[m_Accounts->Count() - 1];
        if (entry->ServerIds->Count() > 0)
            player->SetServerId((*entry->ServerIds)[0]);
    }
    return entry;
}

Ref<SettingsStore::AccountMap> SettingsStore::BuildAccountMap()
{
    m_AccountMap = AccountMap::New();
    for (const Ref<AccountEntry>& e : *m_Accounts)
        m_AccountMap->set_Item(e->AccountName, e);
    return m_AccountMap;
}

bool SettingsStore::CanBindSocial() const
{
    if (socialBound)
        return false;
    Ref<String> bound = GameText::StripPadding(PlayerData::Instance()->GetProfile().Text2);
    return String::IsNullOrEmpty(bound);
}

void SettingsStore::StartLogin()
{
    if (StartLoginFn())
        StartLoginFn()();
    else
        LogString("No login routine is installed.");
}

void SettingsStore::SetStartLogin(std::function<void()> start) { StartLoginFn() = std::move(start); }

void SettingsStore::StartSocialBind()
{
    if (StartSocialBindFn())
        StartSocialBindFn()();
}

void SettingsStore::SetStartSocialBind(std::function<void()> start) { StartSocialBindFn() = std::move(start); }
} // namespace Game
