#pragma once
// Deep copies of an object or of a whole game-object hierarchy in memory: every object of the island
// is produced again, its serialized state copied by writing and reading it back, and references into
// the island redirected to the copies.

#include <cstdint>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialization/CacheWriter.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"

class Object;
namespace Zorvo
{
class Component;
class GameObject;
}

struct CloneRemapPair
{
    int32_t source;
    int32_t clone;
};

// Pairs appended while the island is produced, then sorted by source instance ID.
typedef dynamic_array<CloneRemapPair> TempRemapTable;

class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(table) {}
    // The clone of an island object; any other reference is kept.
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override;

private:
    const TempRemapTable& m_Table;
};

// The sink of the copy: 256-byte blocks of memory in the writer's label.
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    enum
    {
        kBlockSize = 256
    };
    explicit BlockMemoryCacheWriter(MemLabelIdentifier label);
    ~BlockMemoryCacheWriter() override;

    bool FinishWriting(size_t length) override;
    void LockBlock(size_t block, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(size_t block) override;
    size_t GetBlockSize() const override { return kBlockSize; }
    std::string GetPath() const override { return "MemoryStream"; }
    size_t GetLength() const override { return m_Length; }

    uint8_t** GetBlocks() { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    int GetLockCount() const { return m_LockCount; }

private:
    void ResizeBlocks(size_t count);

    MemLabelIdentifier m_Label;
    size_t m_Length;
    int m_LockCount;
    dynamic_array<uint8_t*> m_Blocks;
};

// What cloning needs of the Transform module: the transform data of a clone and its child links.
// The Transform module installs it when its classes are set up.
class CloneTransformAccess
{
public:
    virtual ~CloneTransformAccess() = default;
    // The clone's transform takes the source's local rotation, position and scale.
    virtual void CopyTransformData(Zorvo::Component& source, Zorvo::Component& clone) = 0;
    // The clone's child list gets the cloned children in order, each with the clone as its parent.
    virtual void SetClonedChild(Zorvo::Component& parent, Zorvo::Component& child) = 0;
    // The root of an instantiated clone is placed in the world (a rect transform finishes its
    // loading first).
    virtual void PlaceClonedRoot(Zorvo::Component& transform, const Vector3f& position, const Quaternionf& rotation) = 0;
};

void SetCloneTransformAccess(CloneTransformAccess* access);
CloneTransformAccess* GetCloneTransformAccess();

// The clone of a game object, a component (its whole game object is cloned) or any other object;
// named with "(Clone)" appended and brought to life. Null when nothing could be produced.
Object* CloneObject(Object& source);
Object* CloneObject(Object& source, const Vector3f& position, const Quaternionf& rotation);

Object* CloneObjectImpl(Object& source, TempRemapTable& table);
// Produces an empty object of the source's class; the caller holds the registry lock.
Object* ProduceClone(Object& source);
void AwakeClonedObjects(TempRemapTable& table);
