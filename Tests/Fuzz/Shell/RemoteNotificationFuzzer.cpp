// Builds a remote-notification payload from any bytes (a small tag language: each value is a tag
// byte and its contents, dictionaries nest) and hands it to the engine's parser, as the system
// hands the application a payload from the network.
#include <cstdint>
#include <cstring>
#include <string>

#include "Classes/Engine/EngineEntryPoints.h"
#include "Classes/Zorvo/NotificationPayload.h"

namespace
{
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::string Text()
    {
        const size_t n = std::min<size_t>(Byte(), size - at);
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
};

NotificationValue ReadValue(Reader& r, int depth);

NotificationDictionary ReadDictionary(Reader& r, int depth)
{
    NotificationDictionary d;
    const int count = r.Byte() % 8;
    for (int i = 0; i < count && r.More(); ++i)
    {
        std::string key = r.Text();
        // Keys the parser looks for are likely enough to be reached.
        static const char* const kKeys[] = {"aps", "alert", "badge", "sound", "body", "content-available", "category"};
        if (!key.empty() && static_cast<uint8_t>(key[0]) < 14)
            key = kKeys[static_cast<uint8_t>(key[0]) % 7];
        d[key] = ReadValue(r, depth + 1);
    }
    return d;
}

NotificationValue ReadValue(Reader& r, int depth)
{
    switch (r.Byte() % 5)
    {
    case 0: return NotificationValue(r.Text());
    case 1:
    {
        int64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | r.Byte();
        return NotificationValue(v);
    }
    case 2:
    {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | r.Byte();
        double v;
        std::memcpy(&v, &bits, sizeof(v));
        return NotificationValue(v);
    }
    case 3: return NotificationValue(r.Byte() != 0);
    default: return depth < 6 ? NotificationValue(ReadDictionary(r, depth)) : NotificationValue(int64_t(0));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader r{data, size};
    const NotificationDictionary payload = ReadDictionary(r, 0);
    ParseRemoteNotification(payload);
    return 0;
}
