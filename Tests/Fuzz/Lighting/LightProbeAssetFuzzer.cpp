// Reads any bytes as a stored light-probe asset (the first byte picks the byte order), checks it as
// loading does and interpolates at a few points inside, on and outside the probe cloud.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Utilities/Log.h"

namespace
{
int LightProbeFuzzQuiet(int, const char*, va_list)
{
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (SetConsolePrintHook(&LightProbeFuzzQuiet), true);
    (void)quiet;
    if (size < 1)
        return 0;
    LightProbes probes(kMemBaseObject);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    MemoryCacheReader source(bytes);
    if (data[0] & 1)
    {
        SwappedReadTransfer read(0);
        read.GetCache().Init(&source, 0, bytes.size());
        probes.VirtualTransferReadSwapped(read);
    }
    else
    {
        ReadTransfer read(0);
        read.GetCache().Init(&source, 0, bytes.size());
        probes.VirtualTransferRead(read);
    }
    probes.PostLoad(kPostLoadLoadedFromFile);
    const Vector3f points[] = {Vector3f(0, 0, 0), Vector3f(1, 2, 3), Vector3f(-50, 7, 1e6f), Vector3f(0.5f, -0.25f, 0.125f)};
    int cell = int(data[0] >> 1) - 8;
    for (const Vector3f& p : points)
    {
        float weights[4], ray = 0.0f;
        SphericalHarmonicsL2 sh;
        probes.GetInterpolatedProbe(p, cell, weights, ray, sh, 1.0f);
    }
    SphericalHarmonicsL2 one;
    probes.GetProbe(int(size), one, 1.0f);
    probes.RebuildProbeSetMap();
    probes.FindProbeSetOffset(Hash128());
    probes.FindNonTetrahedralizedProbeSet(Hash128());
    return 0;
}
