// Parses any bytes as a serialized data file; every accepted file's objects are then read with the
// plain or swapped read and, guided by their stored type trees, with the tolerant read.
#include <cstddef>
#include <cstdint>

#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/FuzzShared.h"
#include "Tests/Fuzz/QuietConsole.h"

namespace
{
template<class Reader>
void ReadPlain(SerializedDataFile& file, const ObjectTableEntry& entry)
{
    FuzzThing thing;
    Reader reader(kReadWriteFromSerializedFile);
    reader.GetCache().Init(file.GetCacheReader(), file.GetBaseOffset() + entry.byteStart, entry.byteSize);
    reader.Transfer(thing, "Base");
    reader.GetCache().End();
}

template<class T>
void ReadTolerant(SerializedDataFile& file, const ObjectTableEntry& entry, const TypeTree& tree)
{
    T thing;
    TolerantReadTransfer reader;
    size_t start = file.GetBaseOffset() + entry.byteStart;
    reader.SetupRead(tree.Root(), start, entry.byteSize, file.IsSwapped() ? kSwapEndianess : 0, kMemTempAlloc);
    reader.GetCache().Init(file.GetCacheReader(), start, entry.byteSize);
    reader.Transfer(thing, "Base");
    reader.GetCache().End();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietly([] {
        RegisterBuiltinConverters();
    });

    SerializedDataFile* file = ZORVO_NEW(SerializedDataFile, kMemSerialization)();
    CacheReaderBase* reader = ZORVO_NEW(MemoryCacheReader, kMemFile)(data, size);
    uint32_t options = size > 0 && (data[size - 1] & 1) ? kSerializedFileIsBuiltinResources : 0;
    if (file->InitializeRead(reader, nullptr, options) == kSerializedFileLoadAccepted)
    {
        int budget = 16;
        for (const ObjectTableEntry& entry : file->GetObjects())
        {
            if (budget-- == 0)
                break;
            if (file->IsSwapped())
                ReadPlain<SwappedReadTransfer>(*file, entry);
            else
                ReadPlain<ReadTransfer>(*file, entry);
            auto type = file->GetTypeTable().find(entry.typeKey);
            if (type != file->GetTypeTable().end() && type->second.tree != nullptr)
            {
                ReadTolerant<FuzzThing>(*file, entry, *type->second.tree);
                ReadTolerant<FuzzThingChanged>(*file, entry, *type->second.tree);
            }
        }
    }
    file->Release();
    return 0;
}
