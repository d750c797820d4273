#pragma once
// Start-up of the object model for the transform tests, game-object helpers and a component that
// records the transform messages its game object receives.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

struct RecordedMessage
{
    std::string gameObject;
    std::string message;
    int mask; // the change mask of "OnTransformChanged", else 0
};

// Records the transform messages of its game object into one global list.
class TransformMessageRecorder : public Zorvo::Component
{
    DECLARE_OBJECT_CLASS(TransformMessageRecorder, Zorvo::Component, 41)
public:
    explicit TransformMessageRecorder(int memLabel) : Zorvo::Component(memLabel) {}
    static void InitializeClass();

    static std::vector<RecordedMessage>& Messages();
    static void Clear() { Messages().clear(); }
    // Called after each recording, with the recorder that received the message.
    static inline void (*hook)(TransformMessageRecorder& receiver, const RecordedMessage& message) = nullptr;
    // Recorded messages of one kind (optionally for one game object).
    static std::vector<RecordedMessage> Of(const std::string& message, const std::string& gameObject = "");
};

// Registers the classes, builds the message tables and binds the manager slots once per process.
void StartTransformTestEngine();

// A new active game object with a Transform (or a RectTransform), optionally under a parent, with a
// message recorder when asked.
Transform& MakeTransform(const char* name, Transform* parent = nullptr, bool recorder = false);
UI::RectTransform& MakeRectTransform(const char* name, Transform* parent = nullptr, bool recorder = false);
void DestroyTransformHierarchy(Transform& root);

// The names of a transform's children, in sibling order.
std::vector<std::string> ChildNames(const Transform& t);

// A test on a started engine with a clear message list; the root transforms it makes are destroyed,
// with their hierarchies, at its end.
class TransformRootsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartTransformTestEngine();
        TransformMessageRecorder::Clear();
    }
    void TearDown() override
    {
        for (Transform* root : m_Roots)
            DestroyTransformHierarchy(*root);
        m_Roots.clear();
    }
    Transform& Root(const char* name, bool recorder = false) { return KeepRoot(MakeTransform(name, nullptr, recorder)); }
    template<class T>
    T& KeepRoot(T& root)
    {
        m_Roots.push_back(&root);
        return root;
    }
    std::vector<Transform*> m_Roots;
};
