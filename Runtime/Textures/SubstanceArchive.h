#pragma once
// A package of procedural-texture graphs stored as the kit's own bytes. The bytes and the linked data
// that materials share live in a counted block, so the worker can keep using them while the asset
// itself goes away.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/NamedObject.h"

class SubstanceArchiveData : public ThreadSharedObject
{
public:
    SubstanceArchiveData() = default;
    ~SubstanceArchiveData() override;

    bool HasLinkedData(const std::string& prototypeName) const { return m_LinkedData.count(prototypeName) != 0; }
    // The stored block; ask HasLinkedData first.
    const uint8_t* GetLinkedData(const std::string& prototypeName) const;
    size_t GetLinkedDataSize(const std::string& prototypeName) const;
    // Keeps a copy of linked bytes under the prototype name; false (and a warning) when the name is
    // already stored or the block cannot be allocated.
    bool SaveLinkedData(const std::string& prototypeName, const void* bytes, size_t byteCount);

    int32_t archiveInstanceID = 0;
    dynamic_array<uint8_t> m_PackageData{kMemSubstance};
    bool pushed = false;
    std::set<std::string> pushedNames;

private:
    std::map<std::string, std::pair<uint8_t*, size_t>> m_LinkedData;
};

class SubstanceArchive : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(SubstanceArchive, NamedObject, ClassID_SubstanceArchive)
    ~SubstanceArchive() override;

    void PostLoad(int mode) override;

    SubstanceArchiveData& GetData() { return *m_Data; }
    // A counted reference for a holder of its own (release it with Release(kMemSubstance)).
    SubstanceArchiveData* AcquireData()
    {
        m_Data->AddRef();
        return m_Data;
    }

private:
    SubstanceArchiveData* m_Data;
};

void RegisterSubstanceArchiveClass();
