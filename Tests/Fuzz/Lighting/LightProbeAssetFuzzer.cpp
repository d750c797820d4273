// Reads any bytes as a stored light-probe asset (the first byte picks the byte order), checks it as
// loading does and interpolates at a few points inside, on and outside the probe cloud.
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/QuietConsole.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietly();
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

#ifdef LIGHT_PROBE_SEEDS
// The seed writer: light-probe assets baked by the light-probe tool's baker (a cube, a jittered
// grid, a small cloud), as the asset stores them in this byte order.
#include "Runtime/Serialization/CacheWriter.h"
#include "Tools/LightProbeBake/LightProbeBaker.h"
#include "Tests/Fuzz/SeedFiles.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::string folder = SeedFiles::FolderArgument(argc, argv);
    if (folder.empty())
        return 2;
    std::vector<Vector3f> cube, grid, cloud;
    for (int i = 0; i < 8; ++i)
        cube.push_back(Vector3f(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)) * 4.0f);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 3; ++z)
                // Moved off the lattice a little, as the tool's jitter does: a lattice has no single tetrahedralization.
                grid.push_back(Vector3f(float(x) * 2.0f + 0.01f * float(y + z), float(y) * 3.0f + 0.013f * float(x), float(z) * 2.0f + 0.007f * float(x + y)));
    cloud = {Vector3f(0, 0, 0), Vector3f(5, 0, 0), Vector3f(0, 5, 0), Vector3f(0, 0, 5), Vector3f(1, 1, 1), Vector3f(2, 2, 0)};
    const std::pair<const char*, std::vector<Vector3f>*> clouds[] = {{"cube", &cube}, {"grid", &grid}, {"cloud", &cloud}};
    for (const auto& [name, positions] : clouds)
    {
        LightProbesFileRecord record;
        record.name = name;
        LightProbeBakeResult result;
        std::string error;
        if (!BakeLightProbeCells(*positions, record.data, result, error))
        {
            std::fprintf(stderr, "%s: %s\n", name, error.c_str());
            return 1;
        }
        for (size_t i = 0; i < positions->size(); ++i)
            record.coefficients.push_back(StoredSphericalHarmonicsL2(ConstantProbeLighting(0.1f * float(i), 0.5f, 1.0f)));
        const dynamic_array<uint8_t> fields = WriteFields(record, 0, kMemTempAlloc);
        // Selector 16: this byte order, interpolation starting in cell 0; 2: from no cell.
        for (const uint8_t selector : {uint8_t(16), uint8_t(2)})
        {
            // Sized at once and filled (GCC 12 at -O2 reports a false out-of-bounds copy for an
            // insert after a one-byte start).
            std::vector<uint8_t> seed(1 + fields.size());
            seed[0] = selector;
            std::copy(fields.begin(), fields.end(), seed.begin() + 1);
            const std::string path = folder + "/" + name + "-" + std::to_string(selector);
            std::FILE* f = std::fopen(path.c_str(), "wb");
            if (f == nullptr || std::fwrite(seed.data(), 1, seed.size(), f) != seed.size() || std::fclose(f) != 0)
                return 1;
        }
    }
    return 0;
}
#endif
