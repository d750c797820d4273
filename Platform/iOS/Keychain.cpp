#include "Platform/iOS/Keychain.h"

#include "Platform/iOS/Folders.h"
#include "Runtime/Utilities/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace ios
{
namespace
{
using KeychainItems = nlohmann::json; // {"service": {"account": "secret"}}

std::mutex& KeychainMutex()
{
    static std::mutex m;
    return m;
}

std::string KeychainFolder() { return LibraryDirectory() + "/Keychain"; }

KeychainItems KeychainRead()
{
    const std::string path = Keychain::StoragePath();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return KeychainItems::object();
    std::string text;
    char buf[4096];
    for (;;)
    {
        const ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n > 0)
            text.append(buf, static_cast<size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    ::close(fd);
    KeychainItems items = KeychainItems::parse(text, nullptr, false);
    bool valid = items.is_object();
    if (valid)
        for (const auto& [service, accounts] : items.items())
        {
            if (!accounts.is_object())
                valid = false;
            else
                for (const auto& [account, secret] : accounts.items())
                    valid = valid && secret.is_string();
        }
    if (!valid)
    {
        ErrorString("The keychain file " + path + " is damaged; its items are not read.");
        return KeychainItems::object();
    }
    return items;
}

bool KeychainWrite(const KeychainItems& items)
{
    const std::string folder = KeychainFolder();
    if (!EnsureDirectory(folder) || ::chmod(folder.c_str(), 0700) != 0)
    {
        ErrorString("The keychain folder " + folder + " cannot be made.");
        return false;
    }
    const std::string path = Keychain::StoragePath();
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        ErrorString("The keychain file " + temp + " cannot be written: " + std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0600);
    const std::string text = items.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    size_t done = 0;
    bool ok = true;
    while (done < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0)
    {
        ErrorString("The keychain file " + path + " cannot be written: " + std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is durable once the folder is synced.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
} // namespace

std::string Keychain::StoragePath() { return KeychainFolder() + "/items.json"; }

bool Keychain::SetItem(const std::string& service, const std::string& account, const std::string& secret)
{
    std::lock_guard<std::mutex> lock(KeychainMutex());
    KeychainItems items = KeychainRead();
    items[service][account] = secret;
    return KeychainWrite(items);
}

bool Keychain::GetItem(const std::string& service, const std::string& account, std::string& secret)
{
    std::lock_guard<std::mutex> lock(KeychainMutex());
    const KeychainItems items = KeychainRead();
    auto s = items.find(service);
    if (s == items.end())
        return false;
    auto a = s->find(account);
    if (a == s->end())
        return false;
    secret = a->get<std::string>();
    return true;
}

bool Keychain::RemoveItem(const std::string& service, const std::string& account)
{
    std::lock_guard<std::mutex> lock(KeychainMutex());
    KeychainItems items = KeychainRead();
    auto s = items.find(service);
    if (s == items.end() || s->erase(account) == 0)
        return false;
    if (s->empty())
        items.erase(s);
    return KeychainWrite(items);
}
} // namespace ios
