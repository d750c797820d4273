#pragma once
// Visits every object reference of an object and hands it to a GenerateIDFunctor, which may collect
// it or replace it.
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TypeTree.h"

class GenerateIDFunctor
{
public:
    virtual ~GenerateIDFunctor() {}
    // The instance ID to keep for a reference; metaFlags are those of the fields around it.
    virtual int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) = 0;
};

class PPtrRemapTransfer : public UnversionedTransfer<false, false, false, true>
{
public:
    PPtrRemapTransfer(uint32_t flags, bool writeBack);

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }
    uint32_t GetFlags() const { return m_Flags; }
    memory::Allocator* GetAllocator() const { return m_Allocator; }
    void SetAllocator(memory::Allocator* allocator) { m_Allocator = allocator; }
    bool IsWriteBack() const { return m_WriteBack; }
    uint32_t GetMetaFlags() const { return m_CurrentMetaFlags; }
    bool IsSerializingForFile() const { return (m_Flags & kReadWriteFromSerializedFile) != 0; }
    void SetVersion(int) {}
    void Align() {}

    void PushMetaFlags(uint32_t flags);
    void PopMetaFlags();

    template<class T>
    void Transfer(T& data, const char*, uint32_t metaFlags = 0)
    {
        if constexpr (SerializeTraits<T>::MightContainPPtr)
        {
            if (metaFlags != 0)
                PushMetaFlags(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags != 0)
                PopMetaFlags();
        }
    }
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char*, uint32_t metaFlags = 0) { Transfer(data, name, metaFlags); }

    template<class T>
    void TransferBasicData(T&) {}
    template<class Container>
    void TransferSTLStyleArray(Container& data, uint32_t metaFlags = 0)
    {
        typedef typename Container::value_type T;
        if constexpr (SerializeTraits<T>::MightContainPPtr)
        {
            if (metaFlags != 0)
                PushMetaFlags(metaFlags);
            for (T& element : data)
                SerializeTraits<T>::Transfer(element, *this);
            if (metaFlags != 0)
                PopMetaFlags();
        }
    }
    template<class Map>
    void TransferSTLStyleMap(Map& data, uint32_t metaFlags = 0)
    {
        if constexpr (SerializeTraits<Map>::MightContainPPtr)
        {
            if (metaFlags != 0)
                PushMetaFlags(metaFlags);
            Map rebuilt;
            for (auto& element : data)
            {
                std::pair<typename Map::key_type, typename Map::mapped_type> copy(element.first, element.second);
                SerializeTraits<decltype(copy)>::Transfer(copy, *this);
                rebuilt.insert(std::move(copy));
            }
            if (m_WriteBack)
                data.swap(rebuilt);
            if (metaFlags != 0)
                PopMetaFlags();
        }
    }
    template<class String>
    void TransferEngineString(String&) {}
    void TransferTypelessData(uint32_t&, const char* = nullptr, uint32_t = 0) {}
    void TransferTypelessDataBody(uint32_t, const void*) {}

    void TransferPPtr(int32_t& instanceID)
    {
        if (m_Functor == nullptr)
            return;
        int32_t result = m_Functor->GenerateInstanceID(instanceID, m_CurrentMetaFlags);
        if (m_WriteBack)
            instanceID = result;
    }

private:
    uint32_t m_Flags;
    bool m_WriteBack;
    GenerateIDFunctor* m_Functor;
    dynamic_array<uint32_t> m_MetaFlagStack;
    uint32_t m_CurrentMetaFlags;
    memory::Allocator* m_Allocator = nullptr;
};
