#pragma once
// The registry through which native plug-ins find engine interfaces by a 128-bit identifier, and
// the graphics interface the engine registers there itself.

#include <cstdint>

struct ZorvoInterfaceGUID
{
    uint64_t high;
    uint64_t low;
};

inline bool operator<(const ZorvoInterfaceGUID& a, const ZorvoInterfaceGUID& b)
{
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}
inline bool operator==(const ZorvoInterfaceGUID& a, const ZorvoInterfaceGUID& b)
{
    return a.high == b.high && a.low == b.low;
}

// What native plug-ins receive.
struct IZorvoInterfaces
{
    void* (*GetInterface)(ZorvoInterfaceGUID guid);
    void (*RegisterInterface)(ZorvoInterfaceGUID guid, void* ptr);
};

typedef void (*ZorvoGfxDeviceEventCallback)(int eventType);

struct IZorvoGraphics
{
    int (*GetRenderer)();
    void (*RegisterDeviceEventCallback)(ZorvoGfxDeviceEventCallback callback);
    void (*UnregisterDeviceEventCallback)(ZorvoGfxDeviceEventCallback callback);
};

constexpr ZorvoInterfaceGUID kZorvoGraphicsGUID = {0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull};
// The renderer code this engine reports to plug-ins.
constexpr int kZorvoRendererCode = 4;

// The registered pointer, or null.
void* GetPluginInterface(ZorvoInterfaceGUID guid);
// The first registration of an identifier stays.
void RegisterPluginInterface(ZorvoInterfaceGUID guid, void* ptr);
// The two-function record handed to plug-ins.
IZorvoInterfaces& GetZorvoInterfaces();
