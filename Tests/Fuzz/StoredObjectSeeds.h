#pragma once
// Seeds of the harnesses that read several stored objects one after another (StoredObjectRead.h):
// a selector byte, then the stored fields of each named class as a new object stores them. A
// harness's source built with its seeds define calls WriteStoredObjectSeeds from its main.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Serialization/CacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Tests/Fuzz/SeedFiles.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

struct StoredObjectSeed
{
    const char* name;
    uint8_t selector;
    std::vector<int> classIDs;
};

// The seed writer's main: starts the engine through the harness (an empty input), then writes
// DIR/<name> for every seed. Exits 2 without a folder, 1 when a class is not registered or a seed
// could not be written whole.
inline int WriteStoredObjectSeeds(int argc, char** argv, const std::vector<StoredObjectSeed>& seeds)
{
    return SeedFiles::Main(argc, argv, [&seeds](const std::string& folder) {
        SeedFiles::StartHarness();
        bool ok = true;
        for (const StoredObjectSeed& seed : seeds)
        {
            std::vector<uint8_t> out = {seed.selector};
            for (int classID : seed.classIDs)
            {
                Object* object = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
                if (object == nullptr)
                {
                    std::fprintf(stderr, "class %d is not registered\n", classID);
                    return false;
                }
                const dynamic_array<uint8_t> fields = WriteObjectFields(*object);
                DeleteObject(object);
                out.insert(out.end(), fields.begin(), fields.end());
            }
            ok = SeedFiles::Write(folder, seed.name, out) && ok;
        }
        return ok;
    });
}
