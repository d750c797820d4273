// Reads any bytes as a stored mesh (the first byte picks byte order or in-memory copy), then walks
// what came out the way loading and drawing would, and writes it back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/MeshFuzzShared.h"
#include "Tests/Fuzz/QuietConsole.h"
#include "Tests/Fuzz/StoredObjectRead.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
template<class Transfer>
void ReadMesh(Mesh& mesh, const uint8_t* data, size_t size, uint32_t flags)
{
    ReadFieldsFromBytes<Transfer>(mesh, data, size, flags);
}

void Exercise(Mesh& mesh)
{
    // A vertex count with no channel holds no data; the extraction buffers follow the channels.
    const uint32_t mask = mesh.GetChannelMask();
    std::vector<Vector3f> positions((mask & (1u << kShaderChannelVertex)) != 0 ? mesh.GetVertexCount() : 0);
    if (!positions.empty())
        mesh.ExtractPositions(positions.data());
    std::vector<ColorRGBA32> colors((mask & (1u << kShaderChannelColor)) != 0 ? mesh.GetVertexCount() : 0);
    if (!colors.empty())
        mesh.GetColors32(colors.data());
    std::vector<uint32_t> indices;
    for (size_t i = 0; i < mesh.GetSubMeshCount(); ++i)
    {
        mesh.GetIndices(indices, uint32_t(i));
        mesh.GetTrianglesOfSubMesh(indices, uint32_t(i));
        (void)mesh.GetSubMeshForDraw(uint32_t(i), true);
    }
    mesh.GetTriangles(indices);
    mesh.ValidateBoneIndices(int(mesh.GetBindposes().size()));
    for (int bones : {1, 2, 4})
        (void)mesh.GetSkin(bones);
    mesh.RecalculateBounds();
    mesh.RecalculateNormals();

    (void)WriteFields(mesh, 0, kMemTempAlloc);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietly([] {
        EngineStartup startup;
        startup.registerClasses = {&RegisterMeshClass};
        startup.lastStage = kEngineStartClasses;
        StartEngine(startup);
    });
    if (size < 1)
        return 0;
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    switch (data[0] % kMeshFuzzReadModeCount)
    {
    case kMeshFuzzRead:
        ReadMesh<ReadTransfer>(*mesh, data + 1, size - 1, 0);
        break;
    case kMeshFuzzReadSwapped:
        ReadMesh<SwappedReadTransfer>(*mesh, data + 1, size - 1, 0);
        break;
    default:
        ReadMesh<ReadTransfer>(*mesh, data + 1, size - 1, kDontReadObjectsFromDiskBeforeWriting);
        break;
    }
    Exercise(*mesh);
    mesh->CleanupBeforeDestroy();
    DeleteObject(mesh);
    return 0;
}
