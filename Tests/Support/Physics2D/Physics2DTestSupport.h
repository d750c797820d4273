#pragma once
// The 2D physics tests' engine: the object model, transforms, the time manager, the 2D settings and
// the 2D physics module started once per process, game objects built with components, and a
// component that records the 2D physics messages its game object receives.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"

class Transform;
class Collider2D;

struct Physics2DMessage
{
    std::string receiver; // the game object that received it
    std::string message;
    std::string other;    // the game object of the other collider (collisions: as the receiver sees it)
    int perspective = -1; // collision messages: the record's perspective byte at the send
    int pointCount = 0;
    Vector2f normal = Vector2f(0, 0);
    Vector2f relativeVelocity = Vector2f(0, 0);
};

// Records the six 2D trigger and collision messages. A hook may run on each recorded message (a
// test that changes the world from inside a callback).
class Physics2DMessageRecorder : public Zorvo::Component
{
    DECLARE_OBJECT_CLASS(Physics2DMessageRecorder, Zorvo::Component, 41)
public:
    explicit Physics2DMessageRecorder(int memLabel) : Zorvo::Component(memLabel) {}
    static void InitializeClass();

    static std::vector<Physics2DMessage>& Messages();
    static void Clear() { Messages().clear(); }
    static size_t Count(const std::string& message, const std::string& receiver = "", const std::string& other = "");
    inline static void (*onMessage)(const Physics2DMessage& message) = nullptr;
};

// Starts the engine once per process. A program that needs more registers its classes in
// extraClasses and finishes in extraStarted (scripting, say).
void StartPhysics2DTestEngine(void (*extraClasses)() = nullptr, void (*extraStarted)() = nullptr);

// A new active game object at a position with the components (Transform first), under a parent.
Zorvo::GameObject& Make2DObject(const char* name, std::initializer_list<int> components,
                                const Vector3f& position = Vector3f(0, 0, 0), Transform* parent = nullptr);
Transform& TransformOf2D(Zorvo::GameObject& go);
template<class T>
T& Component2D(Zorvo::GameObject& go)
{
    return *static_cast<T*>(go.GetComponentExactClassID(T::kClassID));
}
Physics2DMessageRecorder& AddRecorder2D(Zorvo::GameObject& go);
void Destroy2DObject(Zorvo::GameObject& go);

// n fixed steps of the 2D manager.
void StepPhysics2D(int steps = 1);
// One frame after the clock moved on: the time manager's update, the owed fixed steps and the
// interpolation.
void AdvancePhysics2DFrame(double seconds);
void ResetPhysics2DTestClock();
