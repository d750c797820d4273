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
#include "Tests/Support/Serialization/TransferTestSupport.h"

struct StoredObjectSeed
{
    const char* name;
    uint8_t selector;
    std::vector<int> classIDs;
};

// Writes DIR/<name> for every seed; the engine must be started. Answers main's exit code.
inline int WriteStoredObjectSeeds(int argc, char** argv, const std::vector<StoredObjectSeed>& seeds)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 1;
    }
    for (const StoredObjectSeed& seed : seeds)
    {
        std::vector<uint8_t> out = {seed.selector};
        for (int classID : seed.classIDs)
        {
            Object* object = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
            if (object == nullptr)
            {
                std::fprintf(stderr, "class %d is not registered\n", classID);
                return 1;
            }
            const dynamic_array<uint8_t> fields = WriteObjectFields(*object);
            DeleteObject(object);
            out.insert(out.end(), fields.begin(), fields.end());
        }
        if (std::FILE* f = std::fopen((std::string(argv[1]) + "/" + seed.name).c_str(), "wb"))
        {
            std::fwrite(out.data(), 1, out.size(), f);
            std::fclose(f);
        }
    }
    return 0;
}
