#pragma once
// What the game remembers on the device between runs: the option switches, the shadow mode and the
// last three accounts with their two most recent servers, kept as one JSON text in the player
// preferences and written through at every change. Credentials never go into that text: they live
// in the keychain, keyed by the account name. The store also carries three run-time flags of the
// login flow.

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/List.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Game
{
class AccountEntry;

class SettingsStore final : public Singleton<SettingsStore>
{
    ZORVO_CLASS(SettingsStore, Singleton<SettingsStore>)

public:
    using AccountList = System::List<System::Ref<AccountEntry>>;
    using AccountMap = System::Dictionary<System::Ref<System::String>, System::Ref<AccountEntry>>;

    static constexpr const char* kPrefsKey = "GameSettingsData";
    // Where a stored text that cannot be read is kept before the defaults replace it.
    static constexpr const char* kDamagedPrefsKey = "GameSettingsData.damaged";
    static constexpr const char* kKeychainService = "GameAccounts";
    static constexpr int32_t kOptionBytes = 10;
    static constexpr int32_t kMaxAccounts = 3;
    static constexpr int32_t kMaxRecentServers = 2;
    static constexpr int32_t kDefaultOptions[9] = {3, 4, 5, 6, 10, 11, 12, 13, 14};

    void Init() override;
    void Load();
    void Save();

    // Option n (1-80); setters write through at once.
    bool IsOptionSet(int32_t n) const;
    void SetOption(int32_t n, bool on);
    bool IsOption2Set() const { return IsOptionSet(2); }
    void SetOption2(bool on) { SetOption(2, on); }
    bool IsOption3Set() const { return IsOptionSet(3); }
    void SetOption3(bool on) { SetOption(3, on); }
    bool IsOption4Set() const { return IsOptionSet(4); }
    void SetOption4(bool on) { SetOption(4, on); }
    bool IsOption5Set() const { return IsOptionSet(5); }
    void SetOption5(bool on) { SetOption(5, on); }
    bool IsOption6Set() const { return IsOptionSet(6); }
    void SetOption6(bool on) { SetOption(6, on); }
    bool IsOption10Set() const { return IsOptionSet(10); }
    void SetOption10(bool on) { SetOption(10, on); }
    bool IsOption11Set() const { return IsOptionSet(11); }
    void SetOption11(bool on) { SetOption(11, on); }
    bool IsOption12Set() const { return IsOptionSet(12); }
    void SetOption12(bool on) { SetOption(12, on); }
    bool IsOption13Set() const { return IsOptionSet(13); }
    void SetOption13(bool on) { SetOption(13, on); }
    bool IsOption14Set() const { return IsOptionSet(14); }
    void SetOption14(bool on) { SetOption(14, on); }
    int32_t GetShadowMode() const { return m_ShadowMode; }
    void SetShadowMode(int32_t mode);
    // The shadow mode that goes with option 5: 2 (soft) when on, 0 (none) when off.
    static int32_t ShadowModeFor(bool shadowsOn) { return shadowsOn ? 2 : 0; }

    // Records the account as the one in use (moved to the end, at most three kept) with the
    // player's current server first among its two recent servers. A null account is refused.
    void RememberAccount(const System::Ref<System::String>& account, const System::Ref<System::String>& credential);
    void RememberAccount(const std::string& account, const std::string& credential);
    // The newest remembered account (a new empty one when there is none); sets the player's
    // current server to its most recent server, else 1.
    System::Ref<AccountEntry> GetLastAccount();
    const System::Ref<AccountList>& GetAccounts() const { return m_Accounts; }
    System::Ref<AccountMap> BuildAccountMap();
    // The account kind from the name's markers (kinds 4, 1, 2, 3 tested in that order).
    static uint8_t AccountKindOf(const System::Ref<System::String>& account);
    static const char16_t* AccountMarker(int32_t kind);
    bool CanBindSocial() const;

    // Back to the login screen (the login controller installs the routine).
    static void StartLogin();
    static void SetStartLogin(std::function<void()> start);
    void Relogin() { StartLogin(); }
    static void StartSocialBind();
    static void SetStartSocialBind(std::function<void()> start);
    static void SetLoginLayoutFlag(bool value) { Instance()->loginLayoutFlag = value; }
    // Takes the settings of a stored text; false (nothing taken) when it is not a settings object.
    bool LoadFromText(const std::string& text) { return ReadText(text); }

    bool showCredentials = false;
    bool loginLayoutFlag = true;
    bool socialBound = false;

private:
    bool ReadText(const std::string& text);
    void ApplyDefaults();

    System::Ref<AccountList> m_Accounts;
    System::Ref<AccountMap> m_AccountMap;
    std::vector<int32_t> m_DefaultOptions;
    int32_t m_ShadowMode = 2;
    uint8_t m_OptionBits[kOptionBytes] = {};
};
} // namespace Game
