#include "Runtime/Serialization/CommonStrings.h"

#include <cstring>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/InitAndCleanup.h"

namespace
{
// 99 texts, each followed by a NUL, then the empty string at offset 1042 (the literal's own NUL).
const char kBlock[kCommonStringBlockSize] =
    "AABB\0" "AnimationClip\0" "AnimationCurve\0" "AnimationState\0" "Array\0" "Base\0" "BitField\0"
    "bitset\0" "bool\0" "char\0" "ColorRGBA\0" "Component\0" "data\0" "deque\0" "double\0"
    "dynamic_array\0" "FastPropertyName\0" "first\0" "float\0" "Font\0" "GameObject\0" "Generic Mono\0"
    "GradientNEW\0" "GUID\0" "GUIStyle\0"
    "int\0" "list\0" "long long\0" "map\0" "Matrix4x4f\0" "MdFour\0" "MonoBehaviour\0" "MonoScript\0"
    "m_ByteSize\0" "m_Curve\0" "m_EditorClassIdentifier\0" "m_EditorHideFlags\0" "m_Enabled\0"
    "m_ExtensionPtr\0" "m_GameObject\0" "m_Index\0" "m_IsArray\0" "m_IsStatic\0" "m_MetaFlag\0" "m_Name\0"
    "m_ObjectHideFlags\0" "m_PrefabInternal\0" "m_PrefabParentObject\0" "m_Script\0" "m_StaticEditorFlags\0"
    "m_Type\0" "m_Version\0" "Object\0" "pair\0" "PPtr<Component>\0" "PPtr<GameObject>\0" "PPtr<Material>\0"
    "PPtr<MonoBehaviour>\0" "PPtr<MonoScript>\0" "PPtr<Object>\0" "PPtr<Prefab>\0" "PPtr<Sprite>\0"
    "PPtr<TextAsset>\0" "PPtr<Texture>\0" "PPtr<Texture2D>\0" "PPtr<Transform>\0" "Prefab\0" "Quaternionf\0"
    "Rectf\0" "RectInt\0" "RectOffset\0" "second\0" "set\0" "short\0" "size\0"
    "SInt16\0" "SInt32\0" "SInt64\0" "SInt8\0" "staticvector\0" "string\0" "TextAsset\0" "TextMesh\0"
    "Texture\0" "Texture2D\0" "Transform\0" "TypelessData\0" "UInt16\0" "UInt32\0" "UInt64\0" "UInt8\0"
    "unsigned int\0" "unsigned long long\0" "unsigned short\0" "vector\0" "Vector2f\0" "Vector3f\0"
    "Vector4f\0" "m_ScriptingClassIdentifier\0";

CommonStringTable* gTable = nullptr;
} // namespace

// Built at start-up before any type tree or interned string; lookups before that build it on demand.
static void* gCommonStringTableEntry = RegisterStaticInitEntry(nullptr, &CommonStringTable::Create, &CommonStringTable::Destroy, 0);

const char* GetCommonStringBlock() { return kBlock; }

bool IsCommonString(const char* text)
{
    return text != nullptr && text >= kBlock && text < kBlock + kCommonStringBlockSize;
}

const char* CommonStringAt(uint32_t offset)
{
    return offset < kCommonStringBlockSize ? kBlock + offset : nullptr;
}

namespace CommonString
{
const char* const gLiteral_bool = kBlock + 76;
const char* const gLiteral_char = kBlock + 81;
const char* const gLiteral_ColorRGBA = kBlock + 86;
const char* const gLiteral_double = kBlock + 117;
const char* const gLiteral_first = kBlock + 155;
const char* const gLiteral_float = kBlock + 161;
const char* const gLiteral_int = kBlock + 222;
const char* const gLiteral_map = kBlock + 241;
const char* const gLiteral_pair = kBlock + 543;
const char* const gLiteral_PPtr_Material = kBlock + 581;
const char* const gLiteral_PPtr_Object = kBlock + 633;
const char* const gLiteral_PPtr_Sprite = kBlock + 659;
const char* const gLiteral_Quaternionf = kBlock + 741;
const char* const gLiteral_Rectf = kBlock + 753;
const char* const gLiteral_second = kBlock + 778;
const char* const gLiteral_set = kBlock + 785;
const char* const gLiteral_SInt16 = kBlock + 800;
const char* const gLiteral_SInt32 = kBlock + 807;
const char* const gLiteral_SInt64 = kBlock + 814;
const char* const gLiteral_SInt8 = kBlock + 821;
const char* const gLiteral_staticvector = kBlock + 827;
const char* const gLiteral_string = kBlock + 840;
const char* const gLiteral_UInt16 = kBlock + 907;
const char* const gLiteral_UInt32 = kBlock + 914;
const char* const gLiteral_UInt64 = kBlock + 921;
const char* const gLiteral_UInt8 = kBlock + 928;
const char* const gLiteral_unsigned_int = kBlock + 934;
const char* const gLiteral_vector = kBlock + 981;
const char* const gLiteral_Vector2f = kBlock + 988;
const char* const gLiteral_Vector3f = kBlock + 997;
const char* const gLiteral_Vector4f = kBlock + 1006;
const char* const gLiteral_Empty = kBlock + 1042;
} // namespace CommonString

uint32_t CommonStringHash(const char* text)
{
    uint32_t h = 0;
    for (const char* p = text; *p != 0; ++p)
    {
        h = (h << 4) + (uint32_t)(int32_t)(signed char)*p;
        uint32_t g = h & 0xF0000000u;
        h = h ^ g ^ (g >> 24);
    }
    return h;
}

void CommonStringTable::Create(void*)
{
    if (gTable != nullptr)
        return;
    // The table object and its 19 bucket headers share one 16-byte aligned block.
    void* memory = ZORVO_MALLOC(kMemString, sizeof(CommonStringTable) + sizeof(Bucket) * kBucketCount);
    CommonStringTable* table = new (memory) CommonStringTable();
    table->m_Buckets = reinterpret_cast<Bucket*>(static_cast<char*>(memory) + sizeof(CommonStringTable));
    for (int i = 0; i < kBucketCount; ++i)
        table->m_Buckets[i] = Bucket{nullptr, 0, 0};
    for (const char* p = kBlock; p < kBlock + kCommonStringBlockSize; p += std::strlen(p) + 1)
    {
        uint32_t hash = CommonStringHash(p);
        Bucket& bucket = table->m_Buckets[hash % kBucketCount];
        if (bucket.size == bucket.capacity)
        {
            size_t capacity = bucket.capacity == 0 ? 1 : bucket.capacity * 2;
            bucket.data = static_cast<Entry*>(ZORVO_REALLOC(kMemString, bucket.data, capacity * sizeof(Entry)));
            bucket.capacity = capacity;
        }
        bucket.data[bucket.size++] = Entry{hash, p};
    }
    for (int i = 0; i < kBucketCount; ++i)
    {
        Bucket& bucket = table->m_Buckets[i];
        if (bucket.size != 0 && bucket.size < bucket.capacity)
        {
            bucket.data = static_cast<Entry*>(ZORVO_REALLOC(kMemString, bucket.data, bucket.size * sizeof(Entry)));
            bucket.capacity = bucket.size;
        }
    }
    gTable = table;
}

void CommonStringTable::Destroy(void*)
{
    if (gTable == nullptr)
        return;
    for (int i = 0; i < kBucketCount; ++i)
        ZORVO_FREE(kMemString, gTable->m_Buckets[i].data);
    ZORVO_FREE(kMemString, gTable);
    gTable = nullptr;
}

const char* CommonStringTable::Find(const char* text) const
{
    if (text == nullptr)
        return nullptr;
    if (IsCommonString(text))
        return text;
    uint32_t hash = CommonStringHash(text);
    const Bucket& bucket = m_Buckets[hash % kBucketCount];
    for (size_t i = 0; i < bucket.size; ++i)
    {
        if (bucket.data[i].hash == hash && std::strcmp(bucket.data[i].text, text) == 0)
            return bucket.data[i].text;
    }
    return nullptr;
}

const CommonStringTable& GetCommonStringTable()
{
    if (gTable == nullptr)
        CommonStringTable::Create();
    return *gTable;
}

// ---- InternedString ------------------------------------------------------------------------------

std::atomic<uint32_t>* InternedString::Header() const
{
    return reinterpret_cast<std::atomic<uint32_t>*>(const_cast<char*>(m_Text) - 4);
}

void InternedString::Assign(const char* text, MemLabelIdentifier label)
{
    Release();
    if (text == nullptr)
        return;
    if (const char* common = GetCommonStringTable().Find(text))
    {
        m_Text = common;
        return;
    }
    size_t length = std::strlen(text);
    char* block = static_cast<char*>(ZORVO_MALLOC(label, length + 5));
    if (block == nullptr)
        return;
    new (block) std::atomic<uint32_t>((uint32_t(label) << 16) | 1u);
    std::memcpy(block + 4, text, length + 1);
    m_Text = block + 4;
}

void InternedString::AssignCopy(const InternedString& other)
{
    const char* text = other.m_Text;
    if (text != nullptr && !IsCommonString(text))
        reinterpret_cast<std::atomic<uint32_t>*>(const_cast<char*>(text) - 4)->fetch_add(1, std::memory_order_acq_rel);
    Release();
    m_Text = text;
}

void InternedString::Release()
{
    if (m_Text != nullptr && !IsCommonString(m_Text))
    {
        uint32_t previous = Header()->fetch_sub(1, std::memory_order_acq_rel);
        uint32_t now = previous - 1;
        if ((now & 0xFFFFu) == 0)
            ZORVO_FREE(MemLabelIdentifier(now >> 16), const_cast<char*>(m_Text) - 4);
    }
    m_Text = nullptr;
}

void InternedString::InitEmpty()
{
    Release();
    m_Text = CommonString::gLiteral_Empty;
}

int InternedString::GetRefCount() const
{
    if (m_Text == nullptr || IsCommonString(m_Text))
        return 0;
    return int(Header()->load() & 0xFFFFu);
}
