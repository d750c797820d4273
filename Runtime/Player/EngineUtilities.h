#pragma once
// Small engine routines several subsystems share: improved noise, vertex welding, object link lists,
// the native plug-in registry, in-place lower-casing and a guarded reciprocal.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"

class Object;
struct MessageDescriptor;

// Improved noise at (|x|, |y|, 0); about -1..1, mirrored at the axes.
float PerlinNoise(float x, float y);

// Merges vertices with equal positions (and, with attributes, nearly equal first attribute float and
// bit-equal floats 4..7 of the 32-byte attribute record); rewrites the indices. False when nothing
// was merged (arrays and indices untouched).
struct WeldAttributes
{
    float values[8];
};
bool WeldVertices(dynamic_array<Vector3f>& vertices, dynamic_array<WeldAttributes>* attributes, dynamic_array<uint16_t>& indices);

class ObjectLinkList;

// One end of a link: belongs to at most one list.
class ObjectLinkNode
{
public:
    explicit ObjectLinkNode(Object* owner = nullptr) : m_Owner(owner) {}
    ~ObjectLinkNode() { Clear(); }
    void Clear();
    bool IsLinked() const { return m_List != nullptr; }
    Object* GetOwner() const { return m_Owner; }

    ObjectLinkNode(const ObjectLinkNode&) = delete;
    ObjectLinkNode& operator=(const ObjectLinkNode&) = delete;

private:
    friend class ObjectLinkList;
    Object* m_Owner;
    ObjectLinkList* m_List = nullptr;
    int m_Index = -1;
};

// Links engine objects for change notification: entries are single nodes or other lists, whose
// mirror entry points back here.
class ObjectLinkList
{
public:
    explicit ObjectLinkList(Object* owner = nullptr) : m_Owner(owner) {}
    ~ObjectLinkList() { Clear(); }

    void AddNode(ObjectLinkNode& node);
    void AddList(ObjectLinkList& other);
    void RemoveAt(int index);
    void Clear();
    // Sends the message to every peer's owner, from the last entry to the first; entries removed
    // while notifying are skipped safely.
    void Notify(const MessageDescriptor& message);
    int GetCount() const { return int(m_Entries.size()); }
    Object* GetOwner() const { return m_Owner; }

    ObjectLinkList(const ObjectLinkList&) = delete;
    ObjectLinkList& operator=(const ObjectLinkList&) = delete;

private:
    friend class ObjectLinkNode;
    struct Entry
    {
        void* peer;
        int peerIndex; // -1: the peer is a node
    };
    void Append(const Entry& entry);

    Object* m_Owner;
    std::vector<Entry> m_Entries;
};

// The native plug-in registry; nothing registers a plug-in in this system.
struct NativePlugin
{
    void (*renderEvent)(int eventID) = nullptr;
    int (*getAudioEffectDefinitions)(void*** definitions) = nullptr;
};
int GetNativePluginCount();
int GetNativePluginAudioEffects(int index, void*** definitions);
void InvokePluginRenderEvents(int eventID);

void ToLowerInPlace(std::string& text);
// 1 / x when x > 0.00001, else 1.
float ReciprocalOrOne(float x);
