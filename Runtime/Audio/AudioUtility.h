#pragma once
// Shared pieces of the audio layer: intrusive lists, the audio-engine error line, the main-thread
// check and the user-data record by which audio-engine callbacks find their engine objects.

#include <cstdint>
#include <vector>

#include "Platform/Audio/fmod.h"

// Logs "%s(%d) : Error executing %s (%s)" for a failed audio-engine call; true on success.
bool CheckFMODCall(FMOD_RESULT result, const char* file, int line, const char* callText);
#define FMOD_CHECK(file, call) CheckFMODCall((call), file, __LINE__, #call)
#define FMOD_CHECK_TEXT(file, call, text) CheckFMODCall((call), file, __LINE__, text)

// Main-thread guard of the sound manager, handles and channels: another thread logs "Function %s may
// only be called from main thread!" with the signature text and stops the process.
void CheckAudioMainThread(const char* signature);

// The record an audio-engine object carries as user data: a tag of its type, the object, the type's
// name. Tags are the CRC-32 of the name, computed once per type.
struct SoundUserDataGeneric
{
    uint32_t tag = 0;
    void* object = nullptr;
    const char* typeName = nullptr;
};
uint32_t SoundUserDataTag(const char* typeName);

// An intrusive list: members carry their node; the front is the most recently added; traversals
// that visit in order of addition run from the back.
template<class T>
struct AudioListNode
{
    AudioListNode* prev = nullptr;
    AudioListNode* next = nullptr;
    T* owner = nullptr;
    void* list = nullptr;

    explicit AudioListNode(T* o = nullptr) : owner(o) {}
    ~AudioListNode() { Unlink(); }
    AudioListNode(const AudioListNode&) = delete;
    AudioListNode& operator=(const AudioListNode&) = delete;
    bool IsLinked() const { return list != nullptr; }
    void Unlink();
};

template<class T>
class AudioList
{
public:
    AudioListNode<T> root;
    AudioList() { root.prev = root.next = &root; }
    ~AudioList() { Clear(); }
    AudioList(const AudioList&) = delete;
    AudioList& operator=(const AudioList&) = delete;

    bool Empty() const { return root.next == &root; }
    void PushFront(AudioListNode<T>& node)
    {
        node.Unlink();
        LinkAfter(root, node);
    }
    void PushBack(AudioListNode<T>& node)
    {
        node.Unlink();
        LinkAfter(*root.prev, node);
    }
    T* Front() const { return Empty() ? nullptr : root.next->owner; }
    T* Back() const { return Empty() ? nullptr : root.prev->owner; }
    size_t Size() const
    {
        size_t n = 0;
        for (AudioListNode<T>* p = root.next; p != &root; p = p->next)
            ++n;
        return n;
    }
    void Clear()
    {
        while (!Empty())
            root.next->Unlink();
    }
    // Members in order of addition (oldest first), copied so that the visit may change the list.
    template<class F>
    void ForEachOldestFirst(F&& f) const
    {
        std::vector<T*> items;
        for (AudioListNode<T>* p = root.prev; p != &root; p = p->prev)
            items.push_back(p->owner);
        for (T* item : items)
            f(item);
    }
    bool Contains(const AudioListNode<T>& node) const { return node.list == this; }

private:
    // Links an unlinked node in after at (the root or a member).
    void LinkAfter(AudioListNode<T>& at, AudioListNode<T>& node)
    {
        node.prev = &at;
        node.next = at.next;
        at.next->prev = &node;
        at.next = &node;
        node.list = this;
    }
};

template<class T>
void AudioListNode<T>::Unlink()
{
    if (list == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = next = nullptr;
    list = nullptr;
}
