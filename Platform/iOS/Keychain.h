#pragma once
// The protected credential storage: secrets kept by (service, account) in one file of their own
// under the sandbox's Library, readable by this user only (folder 0700, file 0600). Every change is
// written to a temporary file, synced and renamed over the old one, so a crash leaves either the old
// or the new items. A damaged file reads as no items (logged) and is replaced by the next change.

#include <string>

namespace ios
{
namespace Keychain
{
bool SetItem(const std::string& service, const std::string& account, const std::string& secret);
// False when there is no such item.
bool GetItem(const std::string& service, const std::string& account, std::string& secret);
// True when an item was there and is gone.
bool RemoveItem(const std::string& service, const std::string& account);
// The file of the items (under the application home's Library).
std::string StoragePath();
} // namespace Keychain
} // namespace ios
