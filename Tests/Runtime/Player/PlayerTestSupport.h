#pragma once
// Shared set-up of the player tests: the class registry with the player's managers, the manager
// slots, and a virtual platform clock that tests step by hand.

#include <string>

class Object;

// Seconds since start-up as the time manager sees them.
void SetVirtualTime(double seconds);
void AdvanceVirtualTime(double seconds);
double GetVirtualTime();

// Produces the manager of the class with its defaults and puts it into the slot (replacing and
// destroying an earlier one).
Object* InstallManager(int slot, int classID);
void ClearManagerSlot(int slot);

#include "Runtime/Serialization/StreamedBinaryTransfer.h"

// Runs a field list through the write kind and answers the bytes.
template<class T>
dynamic_array<uint8_t> WriteFields(T& object, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer write(flags);
    write.GetCache().Init(&sink);
    object.Transfer(write);
    write.GetCache().Finish();
    return bytes;
}

// Runs a field list through a read kind over the bytes.
template<class Transfer = ReadTransfer, class T>
void ReadFields(T& object, const dynamic_array<uint8_t>& bytes, uint32_t flags = 0)
{
    MemoryCacheReader source(bytes);
    Transfer read(flags);
    read.GetCache().Init(&source, 0, bytes.size());
    object.Transfer(read);
}
