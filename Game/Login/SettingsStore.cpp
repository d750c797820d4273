#include "Game/Login/SettingsStore.h"

#include "Game/Foundation/Notices.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(SettingsStore, "Assembly-CSharp.dll", "", "SettingsStore")
{
}

namespace
{
std::function<void()>& StartLoginFn()
{
    static std::function<void()>* f = new std::function<void()>();
    return *f;
}

struct RegisterSettingsWithNotices
{
    RegisterSettingsWithNotices() { BundleManager::GetHooks().startLogin = [] { SettingsStore::StartLogin(); }; }
} gRegisterSettingsWithNotices;
} // namespace

void SettingsStore::SetOption(int32_t bit, bool on)
{
    if (bit < 0 || bit >= 32)
        return;
    if (on)
        m_Options |= 1u << bit;
    else
        m_Options &= ~(1u << bit);
}

int32_t SettingsStore::RememberAccount(const std::string& name, const std::string& secret)
{
    for (size_t i = 0; i < m_Accounts.size(); ++i)
        if (m_Accounts[i].name == name)
        {
            m_Accounts[i].secret = secret;
            return static_cast<int32_t>(i);
        }
    m_Accounts.push_back({name, secret});
    return static_cast<int32_t>(m_Accounts.size() - 1);
}

void SettingsStore::StartLogin()
{
    if (StartLoginFn())
        StartLoginFn()();
}

void SettingsStore::SetStartLogin(std::function<void()> start) { StartLoginFn() = std::move(start); }
} // namespace Game
