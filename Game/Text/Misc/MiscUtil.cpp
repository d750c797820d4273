#include "Game/Text/Misc/MiscUtil.h"

#include "Game/Config/BuildSymbols.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Text.h"
#include "ScriptingAPI/Bindings/ShellServiceBindings.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if_arp.h>
#include <openssl/evp.h>
#include <sys/socket.h>

#include <cctype>
#include <string>

namespace Game
{
using namespace System;

namespace
{
Ref<String> OrEmpty(const Ref<String>& text) { return text ? text : String::Empty(); }

int32_t ParseInt(std::u16string_view v)
{
    bool negative = false;
    if (!v.empty() && (v[0] == u'-' || v[0] == u'+'))
    {
        negative = v[0] == u'-';
        v.remove_prefix(1);
    }
    if (v.empty())
        return 0;
    int64_t n = 0;
    for (char16_t c : v)
    {
        if (c < u'0' || c > u'9')
            return 0;
        n = n * 10 + (c - u'0');
        if (n > int64_t{INT32_MAX} + 1)
            return 0;
    }
    n = negative ? -n : n;
    return n > INT32_MAX ? 0 : static_cast<int32_t>(n);
}
} // namespace

Ref<String> MiscUtil::Md5Hex(const Ref<Array<uint8_t>>& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const uint8_t* data = bytes && bytes->GetLength() > 0 ? bytes->Data() : nullptr;
    const size_t size = bytes ? static_cast<size_t>(bytes->GetLength()) : 0;
    static const uint8_t kNone = 0;
    if (EVP_Digest(data ? data : &kNone, size, digest, &length, EVP_md5(), nullptr) != 1)
        ThrowInvalidOperationException("MD5 is not available");
    static const char kHex[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i)
    {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 15]);
    }
    return String::New(hex);
}

Ref<String> MiscUtil::Md5OfText(const Ref<String>& text) { return Md5Hex(Utf8Bytes(text)); }

Ref<String> MiscUtil::ZeroPad(int32_t value, int32_t width)
{
    std::string s = std::to_string(value);
    if (width > 0 && static_cast<size_t>(width) > s.size())
        s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return String::New(s);
}

Ref<String> MiscUtil::AppendPadded5(const Ref<String>& prefix, int32_t value)
{
    return String::Concat(OrEmpty(prefix), ZeroPad(value, 5));
}

Ref<Array<uint8_t>> MiscUtil::DefaultBytes(const Ref<String>& text) { return Utf8Bytes(text); }

Ref<Array<uint8_t>> MiscUtil::Utf8Bytes(const Ref<String>& text) { return System::Text::Encoding::get_UTF8()->GetBytes(OrEmpty(text)); }

Ref<String> MiscUtil::DefaultText(const Ref<Array<uint8_t>>& bytes)
{
    if (!bytes)
        return String::Empty();
    return System::Text::Encoding::get_UTF8()->GetString(bytes);
}

Ref<String> MiscUtil::FirstEight(const Ref<String>& text)
{
    const Ref<String> t = OrEmpty(text);
    return t->get_Length() <= 8 ? t : String::New(t->View().substr(0, 8));
}

Ref<String> MiscUtil::LastChars(const Ref<String>& text, int32_t count)
{
    const Ref<String> t = OrEmpty(text);
    if (t->get_Length() <= count)
        return t;
    if (count <= 0)
        return String::Empty();
    return String::New(t->View().substr(static_cast<size_t>(t->get_Length() - count)));
}

int32_t MiscUtil::TagNumber(const Ref<String>& text)
{
    const std::u16string_view v = OrEmpty(text)->View();
    const size_t at = v.find(u'@');
    if (at == std::u16string_view::npos || at == 0)
        return 0;
    return ParseInt(v.substr(1, at - 1));
}

Ref<String> MiscUtil::TagDomain(const Ref<String>& text)
{
    const std::u16string_view v = OrEmpty(text)->View();
    const size_t at = v.find(u'@');
    if (at == std::u16string_view::npos)
        return String::Empty();
    const size_t end = v.find(u'@', at + 1);
    return String::New(v.substr(at + 1, end == std::u16string_view::npos ? std::u16string_view::npos : end - at - 1))
        ->ToLowerInvariant();
}

// ---- Device identifier ----

Ref<String> MiscUtil::GetDeviceId()
{
    if (!s_DeviceIdRead)
        ReadDeviceId();
    return s_DeviceId ? s_DeviceId : String::Empty();
}

void MiscUtil::ReadDeviceId()
{
    if (!ReadAdvertisingId())
        ReadMacDeviceId();
    s_DeviceIdRead = true;
}

bool MiscUtil::ReadAdvertisingId()
{
    const char* id = ZorvoEngine::GetScriptingShellServices().GetAdvertisingIdentifier();
    if (!id)
        return false;
    s_DeviceId = String::New(std::string(id));
    return true;
}

void MiscUtil::ReadMacDeviceId() { s_DeviceId = String::New(MacDeviceIdFrom(ListNetworkInterfaces())); }

std::string MiscUtil::MacDeviceIdFrom(const std::vector<NetworkInterfaceInfo>& interfaces)
{
    std::string result;
    std::string fallback;
    for (const NetworkInterfaceInfo& i : interfaces)
    {
        if (i.address.empty() || (i.type != 6 && i.type != 117))
            continue;
        std::string upper = i.name;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper.find(kFallbackInterfaceMarker) != std::string::npos)
            fallback = i.address;
        else if (result.empty())
            result = i.address;
    }
    if (!result.empty())
        return result;
    return fallback.empty() ? std::string(kDefaultDeviceId) : fallback;
}

std::vector<MiscUtil::NetworkInterfaceInfo> MiscUtil::ListNetworkInterfaces()
{
    std::vector<NetworkInterfaceInfo> list;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0)
        return list;
    for (const ifaddrs* a = all; a; a = a->ifa_next)
    {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
        NetworkInterfaceInfo info;
        info.name = a->ifa_name ? a->ifa_name : "";
        // The physical address as upper-case hexadecimal digits; a zero address counts as none.
        bool any = false;
        static const char kHex[] = "0123456789ABCDEF";
        for (int32_t k = 0; k < link->sll_halen && k < 8; ++k)
        {
            info.address.push_back(kHex[link->sll_addr[k] >> 4]);
            info.address.push_back(kHex[link->sll_addr[k] & 15]);
            any = any || link->sll_addr[k] != 0;
        }
        if (!any)
            info.address.clear();
        info.type = link->sll_hatype == ARPHRD_ETHER ? 6 : 0;
        list.push_back(std::move(info));
    }
    freeifaddrs(all);
    return list;
}

void MiscUtil::ResetDeviceIdForTests()
{
    s_DeviceId = nullptr;
    s_DeviceIdRead = false;
}

Ref<String> DeviceIdProvider::Id()
{
    if (!s_Filled)
    {
        s_Filled = true;
        ZORVO_IF_ANDROID(ReadIdAndroid());
        ZORVO_IF_IOS(ReadIdIOS());
        ZORVO_IF_EDITOR_OR_STANDALONE_WIN(ReadIdDesktop());
    }
    return s_Id ? s_Id : String::Empty();
}

void DeviceIdProvider::ReadIdIOS()
{
    const char* id = ZorvoEngine::GetScriptingShellServices().GetAdvertisingIdentifier();
    if (id)
        s_Id = String::New(std::string(id));
}

void DeviceIdProvider::ReadIdDesktop() { s_Id = String::New(MiscUtil::MacDeviceIdFrom(MiscUtil::ListNetworkInterfaces())); }

void DeviceIdProvider::ResetForTests()
{
    s_Id = nullptr;
    s_Filled = false;
}
} // namespace Game
