// Reads any bytes as a procedural package; what reads is computed at a small size for every output,
// then written back and read again, which must give the same package. It is also pushed twice into
// the linker with every output selected, and the linked data must read, compute and generate.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Platform/Substance/ProceduralKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ProceduralKit::Package package;
    if (!ProceduralKit::ReadPackage(data, size, package, nullptr))
        return 0;
    ProceduralKit::Instance instance(package);
    int width = 0, height = 0;
    instance.GetOutputSize(width, height);
    if (width > 64 || height > 64)
        width = height = 8;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (const ProceduralKit::OutputDesc& output : package.outputs)
        instance.ComputeOutput(output.identifier, width, height, pixels.data());
    const std::vector<uint8_t> written = ProceduralKit::WritePackage(package);
    ProceduralKit::Package again;
    if (!ProceduralKit::ReadPackage(written.data(), written.size(), again, nullptr) ||
        ProceduralKit::WritePackage(again) != written)
        std::abort();

    ProceduralKit::Linker linker(nullptr);
    if (linker.PushPackage(data, size) != 0 || linker.PushPackage(data, size) != 0)
        return 0;
    for (const ProceduralKit::OutputDesc& output : package.outputs)
        linker.SelectOutputs(1, output.identifier);
    const uint8_t* linked = nullptr;
    size_t linkedSize = 0;
    if (linker.Link(&linked, &linkedSize) != 0)
        return 0;
    ProceduralKit::Package linkedPackage;
    if (!ProceduralKit::ReadPackage(linked, linkedSize, linkedPackage, nullptr))
        std::abort();
    ProceduralKit::Instance linkedInstance(linkedPackage);
    for (const ProceduralKit::OutputDesc& output : linkedPackage.outputs)
        linkedInstance.ComputeOutput(output.identifier, width, height, pixels.data());

    // Generation on the linked data, with mip chains, for the outputs of a small size.
    ProceduralKit::Handle handle(linkedPackage);
    for (const ProceduralKit::OutputDesc& output : linkedPackage.outputs)
    {
        int outputWidth = 0, outputHeight = 0;
        linkedInstance.GetOutputSize(output.identifier, outputWidth, outputHeight);
        if (outputWidth <= 64 && outputHeight <= 64)
            handle.PushOutputs(0x2, &output.identifier, 1);
    }
    handle.Start(nullptr, nullptr);
    handle.Flush();
    return 0;
}
