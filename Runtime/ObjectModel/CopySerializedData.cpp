#include "Runtime/ObjectModel/CopySerializedData.h"

#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/CacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"

void CopySerializedData(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
        return;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    MemoryCacheWriter sink(buffer);
    WriteTransfer write(kDontReadObjectsFromDiskBeforeWriting);
    write.GetCache().Init(&sink);
    source.VirtualTransferWrite(write);
    write.GetCache().Finish();

    MemoryCacheReader reader(buffer);
    ReadTransfer read(kDontReadObjectsFromDiskBeforeWriting, MemLabelIdentifier(destination.GetMemoryLabel()));
    read.GetCache().Init(&reader, 0, buffer.size());
    destination.VirtualTransferRead(read);
    read.GetCache().End();
}
