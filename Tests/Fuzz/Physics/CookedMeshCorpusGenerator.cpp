// Writes seeds for CookedMeshFuzzer into a folder: a cube cooked as triangles and as a hull, each
// behind the byte that picks its kind.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Fuzz/SeedFiles.h"

namespace
{
struct SeedStream : physx::PxOutputStream
{
    std::vector<uint8_t> bytes;
    physx::PxU32 write(const void* src, physx::PxU32 count) override
    {
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(src), static_cast<const uint8_t*>(src) + count);
        return count;
    }
};

bool WriteSeed(const std::string& path, uint8_t kind, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(&kind, 1, 1, file) == 1 && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

bool WriteSeeds(const std::string& folder)
{
    EngineStartup startup;
    startup.registerClasses = {&RegisterPlayerClassImplementations, &RegisterTransformClass, &RegisterPhysicsClasses};
    startup.beforeInitHooks = {&PhysicsModuleStartup};
    StartEngine(startup);

    const physx::PxVec3 points[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                     {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    const physx::PxU16 triangles[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                        2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};
    physx::PxTriangleMeshDesc mesh;
    mesh.points.count = 8;
    mesh.points.stride = sizeof(physx::PxVec3);
    mesh.points.data = points;
    mesh.triangles.count = 12;
    mesh.triangles.stride = 3 * sizeof(physx::PxU16);
    mesh.triangles.data = triangles;
    mesh.flags = physx::PxMeshFlag::e16_BIT_INDICES;
    SeedStream triangleBytes;
    physx::PxConvexMeshDesc hull;
    hull.points = mesh.points;
    hull.flags = physx::PxConvexFlag::eCOMPUTE_CONVEX;
    SeedStream hullBytes;
    if (!GetPxCooking()->cookTriangleMesh(mesh, triangleBytes) || !GetPxCooking()->cookConvexMesh(hull, hullBytes) ||
        !WriteSeed(folder + "/cube-triangles", 0, triangleBytes.bytes) || !WriteSeed(folder + "/cube-hull", 1, hullBytes.bytes))
    {
        std::fprintf(stderr, "could not cook or write the seeds\n");
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    return SeedFiles::Main(argc, argv, &WriteSeeds);
}
