#pragma once
// The device's login settings as the login messages use them: option bits, the account-bound and
// social-binding flags, the remembered accounts, and the start of a new login.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Game
{
class SettingsStore final : public Singleton<SettingsStore>
{
    ZORVO_CLASS(SettingsStore, Singleton<SettingsStore>)

    struct Account
    {
        std::string name;
        std::string secret;
    };

    bool IsOptionSet(int32_t bit) const { return bit >= 0 && bit < 32 && (m_Options & (1u << bit)) != 0; }
    void SetOption(int32_t bit, bool on);
    bool IsOption2Set() const { return IsOptionSet(2); }
    void SetOption2(bool on) { SetOption(2, on); }
    bool IsOption13Set() const { return IsOptionSet(13); }

    bool accountBound = false;
    bool socialBound = false;
    bool showCredentials = false;
    // The login window's layout switch: 1 when the store is made; the first row of the
    // downloaded text list sets it.
    uint8_t loginSwitch = 1;
    static void SetLoginSwitch(uint8_t value) { Instance()->loginSwitch = value; }

    // Remembers an account (a known name takes the new secret) and answers its index.
    int32_t RememberAccount(const std::string& name, const std::string& secret);
    const std::vector<Account>& Accounts() const { return m_Accounts; }

    // Starts the login again (the login controller installs what that means).
    static void StartLogin();
    static void SetStartLogin(std::function<void()> start);

private:
    uint32_t m_Options = 0;
    std::vector<Account> m_Accounts;
};
} // namespace Game
