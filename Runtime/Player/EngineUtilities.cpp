#include "Runtime/Player/EngineUtilities.h"

#include <cmath>
#include <cstring>

#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Player/PlayerLoop.h"

// ---- Noise --------------------------------------------------------------------------------------------

namespace
{
const uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

inline int Perm(int i) { return kPermutation[i & 255]; }
inline float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
inline float NoiseLerp(float t, float a, float b) { return a + t * (b - a); }

float Gradient(int hash, float x, float y)
{
    int h = hash & 15;
    float u = h < 8 ? x : y;
    float v = h < 4 ? y : ((h == 12 || h == 14) ? x : 0.0f);
    return ((hash & 1) == 0 ? u : -u) + ((hash & 2) == 0 ? v : -v);
}
}

float PerlinNoise(float x, float y)
{
    x = std::fabs(x);
    y = std::fabs(y);
    float fx = std::floor(x);
    float fy = std::floor(y);
    int X = int(std::fmod(fx, 256.0f));
    int Y = int(std::fmod(fy, 256.0f));
    x = std::fmin(x - fx, 1.0f);
    y = std::fmin(y - fy, 1.0f);
    float u = Fade(x);
    float v = Fade(y);
    int A = Perm(X) + Y, AA = Perm(A), AB = Perm(A + 1);
    int B = Perm(X + 1) + Y, BA = Perm(B), BB = Perm(B + 1);
    return NoiseLerp(v, NoiseLerp(u, Gradient(Perm(AA), x, y), Gradient(Perm(BA), x - 1.0f, y)),
                NoiseLerp(u, Gradient(Perm(AB), x, y - 1.0f), Gradient(Perm(BB), x - 1.0f, y - 1.0f)));
}

// ---- Vertex welding ----------------------------------------------------------------------------------------

namespace
{
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

bool SameVertex(const Vector3f& a, const Vector3f& b, const WeldAttributes* attributeA, const WeldAttributes* attributeB)
{
    if (a.x != b.x || a.y != b.y || a.z != b.z)
        return false;
    if (attributeA == nullptr)
        return true;
    if (std::fabs(attributeA->values[0] - attributeB->values[0]) > 0.000001f)
        return false;
    return std::memcmp(&attributeA->values[4], &attributeB->values[4], 16) == 0;
}
}

bool WeldVertices(dynamic_array<Vector3f>& vertices, dynamic_array<WeldAttributes>* attributes, dynamic_array<uint16_t>& indices)
{
    size_t count = vertices.size();
    if (attributes != nullptr && attributes->size() != count)
        return false; // mismatched arrays: nothing is merged rather than reading past the attributes
    size_t buckets = 1;
    while (buckets < count)
        buckets <<= 1;
    uint32_t mask = uint32_t(buckets - 1);
    std::vector<int> heads(buckets, -1);
    std::vector<int> next(count, -1);
    std::vector<int> remap(count, 0);
    size_t kept = 0;
    bool merged = false;
    for (size_t j = 0; j < count; ++j)
    {
        const Vector3f& v = vertices[j];
        uint32_t h = (FloatBits(v.x) + 11u * FloatBits(v.y) - 17u * FloatBits(v.z)) & 0x7FFFFFFFu;
        uint32_t bucket = (h ^ (h >> 12) ^ (h >> 22)) & mask;
        int match = -1;
        for (int k = heads[bucket]; k != -1; k = next[size_t(k)])
        {
            if (SameVertex(vertices[size_t(k)], v, attributes ? &(*attributes)[size_t(k)] : nullptr,
                           attributes ? &(*attributes)[j] : nullptr))
            {
                match = k;
                break;
            }
        }
        if (match != -1)
        {
            remap[j] = match;
            merged = true;
            continue;
        }
        vertices[kept] = vertices[j];
        if (attributes != nullptr)
            (*attributes)[kept] = (*attributes)[j];
        remap[j] = int(kept);
        next[kept] = heads[bucket];
        heads[bucket] = int(kept);
        ++kept;
    }
    if (!merged)
        return false;
    vertices.resize_uninitialized(kept);
    if (attributes != nullptr)
        attributes->resize_uninitialized(kept);
    for (uint16_t& index : indices)
        if (index < count)
            index = uint16_t(remap[index]);
    return true;
}

// ---- Object link lists -----------------------------------------------------------------------------------------

void ObjectLinkNode::Clear()
{
    if (m_List == nullptr)
        return;
    m_List->RemoveAt(m_Index);
    m_List = nullptr;
    m_Index = -1;
}

void ObjectLinkList::Append(const Entry& entry)
{
    // Doubling growth, starting at one entry.
    if (m_Entries.size() == m_Entries.capacity())
        m_Entries.reserve(m_Entries.empty() ? 1 : m_Entries.capacity() * 2);
    m_Entries.push_back(entry);
}

void ObjectLinkList::AddNode(ObjectLinkNode& node)
{
    node.Clear();
    node.m_List = this;
    node.m_Index = int(m_Entries.size());
    Append(Entry{&node, -1});
}

void ObjectLinkList::AddList(ObjectLinkList& other)
{
    int here = int(m_Entries.size());
    int there = int(other.m_Entries.size());
    Append(Entry{&other, there});
    other.Append(Entry{this, here});
}

void ObjectLinkList::RemoveAt(int index)
{
    if (index < 0 || index >= int(m_Entries.size()))
        return;
    int last = int(m_Entries.size()) - 1;
    if (index != last)
    {
        Entry moved = m_Entries[size_t(last)];
        m_Entries[size_t(index)] = moved;
        if (moved.peerIndex == -1)
            static_cast<ObjectLinkNode*>(moved.peer)->m_Index = index;
        else
            static_cast<ObjectLinkList*>(moved.peer)->m_Entries[size_t(moved.peerIndex)].peerIndex = index;
    }
    m_Entries.pop_back();
}

void ObjectLinkList::Clear()
{
    // Unlink every peer first: a node forgets this list, a peer list loses its mirror entry.
    while (!m_Entries.empty())
    {
        Entry entry = m_Entries.back();
        m_Entries.pop_back();
        if (entry.peerIndex == -1)
        {
            ObjectLinkNode* node = static_cast<ObjectLinkNode*>(entry.peer);
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else
            static_cast<ObjectLinkList*>(entry.peer)->RemoveAt(entry.peerIndex);
    }
    std::vector<Entry>().swap(m_Entries);
}

namespace
{
void SendToOwner(Object* owner, const MessageDescriptor& message)
{
    if (owner == nullptr)
        return;
    MessageData data{};
    if (Zorvo::GameObject* gameObject = dynamic_object_cast<Zorvo::GameObject>(owner))
        gameObject->SendMessage(message, data);
    else if (Zorvo::Component* component = dynamic_object_cast<Zorvo::Component>(owner))
        SendMessageToComponent(*component, message, data);
}
}

void ObjectLinkList::Notify(const MessageDescriptor& message)
{
    for (int i = int(m_Entries.size()) - 1; i >= 0; --i)
    {
        if (i >= int(m_Entries.size()))
            i = int(m_Entries.size()) - 1;
        if (i < 0)
            break;
        const Entry& entry = m_Entries[size_t(i)];
        Object* owner = entry.peerIndex == -1 ? static_cast<ObjectLinkNode*>(entry.peer)->GetOwner()
                                              : static_cast<ObjectLinkList*>(entry.peer)->GetOwner();
        SendToOwner(owner, message);
    }
}

// ---- Plug-ins and small helpers ---------------------------------------------------------------------------------

namespace
{
std::vector<NativePlugin>& NativePlugins()
{
    static std::vector<NativePlugin> plugins;
    return plugins;
}
}

int GetNativePluginCount() { return int(NativePlugins().size()); }

int GetNativePluginAudioEffects(int index, void*** definitions)
{
    if (index < 0 || index >= GetNativePluginCount())
        return 0;
    const NativePlugin& plugin = NativePlugins()[size_t(index)];
    return plugin.getAudioEffectDefinitions != nullptr ? plugin.getAudioEffectDefinitions(definitions) : 0;
}

void InvokePluginRenderEvents(int eventID)
{
    if (GetPlayerLoopDevice() == nullptr)
        return;
    for (const NativePlugin& plugin : NativePlugins())
        if (plugin.renderEvent != nullptr)
            plugin.renderEvent(eventID);
}

void ToLowerInPlace(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
}

float ReciprocalOrOne(float x) { return x > 0.00001f ? 1.0f / x : 1.0f; }
