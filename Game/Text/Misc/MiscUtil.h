#pragma once
// Small text and byte helpers of the game: the device identifier, MD5 digests as hexadecimal text, zero-padded numbers,
// text and byte conversions and the two parsers of at-sign tagged texts.

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game
{
class MiscUtil
{
public:
    // A routine that tests the condition at once and then every 0.5 s (of game time) and ends when
    // it holds or after 10 s, untested then; a null condition is logged and ends it at once.
    static System::Ref<System::IEnumerator> WaitForCondition(const System::Ref<System::Func<bool>>& condition);
    static constexpr float kConditionPollSeconds = 0.5f;
    static constexpr float kConditionTimeoutSeconds = 10.0f;
    // The decimal 32-bit value of the text; 0 for null and for any text that does not parse.
    static int32_t ParseIntOrZero(const System::Ref<System::String>& text);
    // One axis of the local position; the other two stay.
    static void SetLocalX(const System::Ref<ZorvoEngine::Transform>& t, float x);
    static void SetLocalY(const System::Ref<ZorvoEngine::Transform>& t, float y);
    // The object named so among the direct children first, then depth first below each child in
    // turn; null when there is none.
    static System::Ref<ZorvoEngine::GameObject> FindChildByName(const System::Ref<ZorvoEngine::GameObject>& root,
                                                                const System::Ref<System::String>& name);

    // A network interface as the device lists it: its name, its physical address as text and its
    // type (6: Ethernet, 117: gigabit Ethernet).
    struct NetworkInterfaceInfo
    {
        std::string name;
        std::string address;
        int32_t type = 0;
    };
    // Interfaces whose upper-cased name holds the marker are taken only when no other one is.
    static constexpr const char* kFallbackInterfaceMarker = "VIRTUAL";
    static constexpr const char* kDefaultDeviceId = "000000000000";

    // The identifier, read once per run (the advertising identifier, else the network reader).
    static System::Ref<System::String> GetDeviceId();
    static void ReadDeviceId();
    // Stores the advertising identifier; false when the platform has none.
    static bool ReadAdvertisingId();
    static void ReadMacDeviceId();
    // The network reader over a list of interfaces: the first Ethernet address, else the last
    // marked one, else the default text.
    static std::string MacDeviceIdFrom(const std::vector<NetworkInterfaceInfo>& interfaces);
    // The interfaces of this device (empty when they cannot be listed).
    static std::vector<NetworkInterfaceInfo> ListNetworkInterfaces();
    static bool IsDeviceIdRead() { return s_DeviceIdRead; }
    // Tests: forget the identifier.
    static void ResetDeviceIdForTests();

    // The MD5 digest as 32 upper-case hexadecimal digits; null hashes as no bytes.
    static System::Ref<System::String> Md5Hex(const System::Ref<System::Array<uint8_t>>& bytes);
    // The digest of the text's UTF-8 bytes (no byte-order mark).
    static System::Ref<System::String> Md5OfText(const System::Ref<System::String>& text);

    // The decimal value padded on the left with 0 to the width; a longer text is returned whole.
    static System::Ref<System::String> ZeroPad(int32_t value, int32_t width);
    static System::Ref<System::String> AppendPadded5(const System::Ref<System::String>& prefix, int32_t value);

    // The platform's default encoding is UTF-8.
    static System::Ref<System::Array<uint8_t>> DefaultBytes(const System::Ref<System::String>& text);
    static System::Ref<System::Array<uint8_t>> Utf8Bytes(const System::Ref<System::String>& text);
    static System::Ref<System::String> DefaultText(const System::Ref<System::Array<uint8_t>>& bytes);

    static System::Ref<System::String> FirstEight(const System::Ref<System::String>& text);
    static System::Ref<System::String> LastChars(const System::Ref<System::String>& text, int32_t count);

    // "#42@x" gives 42: the first at-sign piece without its first character; 0 when there is no
    // at-sign or the rest is no number.
    static int32_t TagNumber(const System::Ref<System::String>& text);
    // The second at-sign piece in lower case; the empty text when there is no at-sign.
    static System::Ref<System::String> TagDomain(const System::Ref<System::String>& text);

private:
    static inline System::Ref<System::String> s_DeviceId;
    static inline bool s_DeviceIdRead = false;
};

// The device identifier by platform. Filling it calls all three variants; the build's platform
// symbol keeps one call (iOS: the advertising identifier; the editor and Windows standalone: a
// wired network interface; Android: nothing), the others are compiled away.
class DeviceIdProvider
{
public:
    // Filled once, on first use; empty when the kept variant found nothing.
    static System::Ref<System::String> Id();
    static void ReadIdAndroid() {}
    static void ReadIdIOS();
    static void ReadIdDesktop();
    static void ResetForTests();

private:
    static inline System::Ref<System::String> s_Id;
    static inline bool s_Filled = false;
};
} // namespace Game
