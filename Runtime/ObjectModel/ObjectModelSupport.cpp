#include "Runtime/ObjectModel/ObjectModelSupport.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/CommonStrings.h"
#include "Runtime/Serialization/PPtrTransfer.h"

#include <mutex>
#include <string>

void* AllocateObjectMemory(size_t size, int label)
{
    // Allocation failure is reported by the memory manager and answered with null.
    return AllocateWithLabel(size, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
}

void FreeObjectMemory(void* memory, int label)
{
    if (memory != nullptr)
        FreeWithLabel(memory, label);
}

// The type name of a reference field to objects of the class ("PPtr<Transform>"), built once per class.
const char* PPtrTypeString(int classID)
{
    static std::mutex mutex;
    static std::string* names[kClassCount] = {};
    if (classID < 0 || classID >= kClassCount)
        return CommonString::gLiteral_PPtr_Object;
    std::lock_guard<std::mutex> lock(mutex);
    if (names[classID] == nullptr)
    {
        const char* name = ClassIDToName(classID);
        if (name == nullptr)
            return CommonString::gLiteral_PPtr_Object;
        names[classID] = new std::string(std::string("PPtr<") + name + ">");
    }
    return names[classID]->c_str();
}
