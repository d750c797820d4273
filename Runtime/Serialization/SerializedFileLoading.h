#pragma once
// Objects and serialized bytes: reading one object out of a data file, object-to-bytes and back,
// copying an object's serialized state, type trees of live objects and collecting references.
#include <cstdint>
#include <set>

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/SerializedFile.h"

class Object;

// Replaces the tree's content with the object's current type tree.
void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t options);

void WriteObjectToBytes(Object& object, dynamic_array<uint8_t>& bytes, uint32_t options);
void ReadObjectFromBytes(Object& object, const dynamic_array<uint8_t>& bytes, uint32_t options);
void CopySerializedObject(Object& source, Object& destination);

void ReportSerializationSizeMismatch(int classID, int expectedBytes, int bytesRead, Object& object);

// Follows the references under meta flag 0x40, loading what they name, and collects every object
// reached (the start object included), each once.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int>* ids) : m_IDs(ids) {}
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override;

private:
    std::set<int>* m_IDs;
};

void CollectReferencedObjects(Object& object, std::set<int>& instanceIDs);
