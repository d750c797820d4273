#include "ScriptingAPI/Plugins/KeychainPlugin.h"

#include "Platform/iOS/Keychain.h"

namespace ZorvoEngine
{
using System::Ref;
using System::String;

namespace
{
std::string KeychainUtf8(const Ref<String>& s) { return s.Get() ? s->ToUtf8() : std::string(); }
} // namespace

bool KeychainPlugin::SetSecret(const Ref<String>& service, const Ref<String>& account, const Ref<String>& secret)
{
    return ios::Keychain::SetItem(KeychainUtf8(service), KeychainUtf8(account), KeychainUtf8(secret));
}

Ref<String> KeychainPlugin::GetSecret(const Ref<String>& service, const Ref<String>& account)
{
    std::string secret;
    if (!ios::Keychain::GetItem(KeychainUtf8(service), KeychainUtf8(account), secret))
        return nullptr;
    return String::New(secret);
}

bool KeychainPlugin::DeleteSecret(const Ref<String>& service, const Ref<String>& account)
{
    return ios::Keychain::RemoveItem(KeychainUtf8(service), KeychainUtf8(account));
}
} // namespace ZorvoEngine
