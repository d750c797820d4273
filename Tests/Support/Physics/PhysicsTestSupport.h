#pragma once
// The physics tests' engine: the object model, transforms, meshes, the time manager and the 3D
// physics module started once per process with a job queue, game objects built with components, and
// a component that records the physics messages its game object receives.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"

class Transform;
struct CollisionReport;

struct PhysicsMessage
{
    std::string receiver; // the game object that received it
    std::string message;
    std::string other;    // the game object of the other collider
    int receiverSide = -1; // collision messages: the report's receiver side
    int contactCount = 0;
    Vector3f impulse = Vector3f(0, 0, 0);
    Vector3f relativeVelocity = Vector3f(0, 0, 0);
    float value = 0.0f; // "OnJointBreak": the break force
};

// Records "OnTriggerEnter/Stay/Exit", "OnCollisionEnter/Stay/Exit", "OnDidVelocityChange",
// "OnJointBreak" and "OnControllerColliderHit". The
// messages it says its game object supports are its own field.
class PhysicsMessageRecorder : public Zorvo::Component
{
    DECLARE_OBJECT_CLASS(PhysicsMessageRecorder, Zorvo::Component, 41)
public:
    explicit PhysicsMessageRecorder(int memLabel) : Zorvo::Component(memLabel) {}
    static void InitializeClass();
    uint32_t CollectMessageMask() override { return supportedMessages; }

    uint32_t supportedMessages = 0;
    // Off: the handlers return at once (benchmarks measure the engine's sends, not the log).
    inline static bool recording = true;

    static std::vector<PhysicsMessage>& Messages();
    static void Clear() { Messages().clear(); }
    static size_t Count(const std::string& message, const std::string& receiver = "", const std::string& other = "");
};

// Starts the engine once per process: the job queue with the given worker count (-1: the machine's).
// A program that needs more registers its classes in extraClasses and finishes in extraStarted
// (scripting, say); both run in their stage after the physics engine's own.
void StartPhysicsTestEngine(int workers = -1, void (*extraClasses)() = nullptr, void (*extraStarted)() = nullptr);

// A new active game object at a position with the components (Transform first), under a parent.
Zorvo::GameObject& MakePhysicsObject(const char* name, std::initializer_list<int> components,
                                     const Vector3f& position = Vector3f(0, 0, 0), Transform* parent = nullptr);
Transform& TransformOf(Zorvo::GameObject& go);
template<class T>
T& ComponentOf(Zorvo::GameObject& go)
{
    return *static_cast<T*>(go.GetComponentExactClassID(T::kClassID));
}
// Adds a recorder (or takes the one there) that says its game object handles the messages of the mask.
PhysicsMessageRecorder& AddRecorder(Zorvo::GameObject& go, uint32_t supportedMessages);
void DestroyPhysicsObject(Zorvo::GameObject& go);

// n fixed steps of the physics manager (the fixed behaviours first, as the player loop runs them).
void StepPhysics(int steps = 1);
// One frame of the player loop's physics after the clock moved on: the time manager's update, the
// owed fixed steps (pose restore before the first) and the interpolation.
void AdvancePhysicsFrame(double seconds);
// The virtual clock the time manager reads in these tests, and its reset to 0 with the time manager's.
double GetPhysicsTestClock();
void ResetPhysicsTestClock();

// The FNV-1a digest of a trace: the bytes of each value added in turn.
struct TraceHash
{
    uint64_t value = 1469598103934665603ull;
    void Add(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
};
