#pragma once
// The keychain plugin as script code calls it: secrets by account name under a service name.

#include "Platform/Managed/String.h"

namespace ZorvoEngine
{
struct KeychainPlugin
{
    // False when the item could not be stored (logged by the storage).
    static bool SetSecret(const System::Ref<System::String>& service, const System::Ref<System::String>& account,
                          const System::Ref<System::String>& secret);
    // The stored secret, or null when there is none.
    static System::Ref<System::String> GetSecret(const System::Ref<System::String>& service,
                                                 const System::Ref<System::String>& account);
    static bool DeleteSecret(const System::Ref<System::String>& service, const System::Ref<System::String>& account);
};
} // namespace ZorvoEngine
