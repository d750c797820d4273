#pragma once
// The class registry: every engine class's ID, name, base, factory and abstract flag, and the
// derived-from bit matrix that answers class tests in constant time once start-up is complete.

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/ObjectModel/ClassIDs.h"

class Object;
typedef Object* (*ObjectFactoryFunction)(int memLabel, int creationMode);

struct ClassInfo
{
    const ClassInfo* base;          // null for Object
    ObjectFactoryFunction factory;  // null when objects of the class cannot be created
    int classID;
    const char* name;
    int size;                       // bytes of the in-memory object (0 for classes not built here)
    bool isAbstract;
};

// A class's register function; it is handed the class ID it was registered under.
typedef void (*ClassRegisterFunction)(int classID);
typedef void (*ClassHookFunction)();

// Registered class IDs must lie below this count.
constexpr int kClassCount = 321;

// ---- Registration (main thread, start-up) ----------------------------------------------------------

void RegisterClassCallbacks(int classID, ClassRegisterFunction registerFunction, ClassHookFunction initHook,
                            ClassHookFunction postInitHook, ClassHookFunction cleanupHook);
void RegisterClassInfo(int classID, int baseClassID, const char* name, int size, ObjectFactoryFunction factory,
                       bool isAbstract);

// Modules that build a class of the table hand in its implementation before RegisterAllClasses runs:
// the factory, the object size and the class hooks. A class of the table without an implementation is
// still registered (name, base, abstract flag) but cannot be produced.
void SetClassImplementation(int classID, ObjectFactoryFunction factory, int size, ClassHookFunction initHook = nullptr,
                            ClassHookFunction postInitHook = nullptr, ClassHookFunction cleanupHook = nullptr);

// The register function of every class of the table: registers the base chain first, then the class.
void RegisterClassFromTable(int classID);

// The engine's fixed list: one RegisterClassCallbacks per class of the table.
void RegisterAllClasses();
// Runs the register functions in class-ID order, then builds the registered set and the matrix.
void InitializeAllClasses();
void CallClassInitHooks();
void CallClassPostInitHooks();
void CleanupAllClasses();

// ---- Queries (any thread once start-up is complete) ---------------------------------------------

const ClassInfo* FindClassInfo(int classID);
const char* ClassIDToName(int classID);
int NameToClassID(const char* name);
int GetSuperClassID(int classID);
bool IsClassRegistered(int classID);

namespace ClassRegistry
{
void FindDerivedClasses(int baseClassID, std::vector<int>& result, bool onlyNonAbstract);
}

// The derived-from matrix, bit (base + derived * kClassCount); null until InitializeAllClasses.
extern const uint32_t* gDerivedFromMatrix;
// Moves on whenever InitializeAllClasses builds the matrix: what was derived from it holds while it stands.
extern std::atomic<uint32_t> gDerivedFromMatrixGeneration;

// One bit test. IDs outside [0, kClassCount) (for instance read from a file) are never derived.
inline bool IsDerivedFromClassID(int derivedClassID, int baseClassID)
{
    if (uint32_t(derivedClassID) >= uint32_t(kClassCount) || uint32_t(baseClassID) >= uint32_t(kClassCount))
        return false;
    const uint32_t* matrix = gDerivedFromMatrix;
    if (matrix == nullptr)
        return false;
    uint32_t bit = uint32_t(baseClassID) + uint32_t(derivedClassID) * uint32_t(kClassCount);
    return ((matrix[bit >> 5] >> (bit & 31)) & 1u) != 0;
}
