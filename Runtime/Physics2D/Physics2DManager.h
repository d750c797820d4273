#pragma once
// The 2D physics manager: the one IPhysics2D of the process. It keeps the registries the 2D
// components join (rigidbodies by hierarchy depth, interpolated rigidbodies, ignored collider
// pairs), steps the 2D world in the fixed step, writes simulated poses back to the Transforms,
// interpolates them per frame and hands the contact report to the listener.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "Runtime/Physics/PhysicsList.h"
#include "Runtime/Physics2D/ContactListener2D.h"
#include "Runtime/Physics2D/IPhysics2D.h"

class Collider2D;
class Effector2D;
class Rigidbody2D;

// The scripting side's maker of Collision2D objects (installed by the scripting API).
typedef System::Object* (*Collision2DToScriptFunction)(ContactRecord2D& record);
void SetCollision2DToScriptFunction(Collision2DToScriptFunction function);

class Physics2DManager final : public IPhysics2D
{
public:
    static constexpr int kMaxDepth = 64;

    Physics2DManager();
    ~Physics2DManager() override;

    void FixedUpdate() override;
    void Interpolate() override;
    System::Object* CreateScriptCollision2D(ContactRecord2D& record) override;
    bool GetRayIntersection(const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance) override;
    Zorvo::GameObject* GetHitGameObject(const RaycastHit2D& hit) override;

    // ---- Queries (depth ranges may be infinite or swapped) ----
    // The start-inside flag reports colliders containing the start even when the settings' switch
    // is off. The copying forms write at most maxCount hits into the buffer.
    int Linecast(const Vector2f& start, const Vector2f& end, int32_t layerMask, bool startInside, RaycastHit2D* hits,
                 int maxCount, float minDepth, float maxDepth);
    int LinecastAll(const Vector2f& start, const Vector2f& end, int32_t layerMask, bool startInside,
                    std::vector<RaycastHit2D>& results, float minDepth, float maxDepth);
    int Raycast(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, bool startInside, RaycastHit2D* hits,
                int maxCount, float distance, float minDepth, float maxDepth);
    int RaycastAll(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, bool startInside,
                   std::vector<RaycastHit2D>& results, float distance, float minDepth, float maxDepth);
    int CircleCast(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, RaycastHit2D* hits, int maxCount,
                   float radius, float distance, float minDepth, float maxDepth);
    int CircleCastAll(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, std::vector<RaycastHit2D>& results,
                      float radius, float distance, float minDepth, float maxDepth);
    Collider2D* OverlapPoint(const Vector2f& point, int32_t layerMask, float minDepth, float maxDepth);
    int OverlapPointAll(const Vector2f& point, int32_t layerMask, std::vector<Collider2D*>& results, float minDepth, float maxDepth);
    Collider2D* OverlapCircle(const Vector2f& point, float radius, int32_t layerMask, float minDepth, float maxDepth);
    int OverlapCircleAll(const Vector2f& point, float radius, int32_t layerMask, std::vector<Collider2D*>& results, float minDepth,
                         float maxDepth);
    int GetRayIntersectionAll(const Ray& ray, int32_t layerMask, std::vector<RaycastHit2D>& results, float distance);

    void AddRigidbody(Rigidbody2D& rigidbody);
    void RemoveRigidbody(Rigidbody2D& rigidbody);
    void AddEffector(Effector2D& effector);
    void RemoveEffector(Effector2D& effector);

    bool IsIgnoredCollisionPair(const Collider2D* a, const Collider2D* b) const;
    void RemoveIgnoredCollisionPairs(const Collider2D& collider);
    void IgnoreCollisionPair(const Collider2D& a, const Collider2D& b, bool ignore);

    void SetColliderContactsState(const Collider2D& collider, ContactState2D state);
    void RemoveColliderContacts(const Collider2D& collider);
    void RemoveRigidbodyContacts(const Rigidbody2D& rigidbody);

    // Switches "OnTransformChanged" of every collider class on or off, then stores the flag.
    void SetTransformMessagesEnabled(bool enabled);
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }

    PhysicsList<Rigidbody2D>& GetInterpolationList() { return m_InterpolationList; }

private:
    struct PairHash
    {
        size_t operator()(const std::pair<const Collider2D*, const Collider2D*>& p) const;
    };
    typedef std::pair<const Collider2D*, const Collider2D*> Pair;
    static Pair OrderedPair(const Collider2D* a, const Collider2D* b);
    void WritePose(Rigidbody2D& rigidbody);

    std::unordered_set<Pair, PairHash> m_IgnoredPairs;
    PhysicsList<Rigidbody2D> m_DepthLists[kMaxDepth];
    PhysicsList<Rigidbody2D> m_InterpolationList;
    PhysicsList<Effector2D> m_Effectors;
    std::vector<int> m_ColliderClassIDs;
    bool m_TransformMessagesEnabled = true;
    bool m_ListsChanged = true;
};

// The module's manager (null while the module does not run).
Physics2DManager* GetPhysics2DManagerPtr();

// Adds the module's class and callback registrations to the engine's module lists (once).
void RegisterPhysics2DModule();
// The module's 22 classes in their order (those that exist), for start-up lists that register
// classes directly.
void RegisterPhysics2DClasses();
void Physics2DModuleStartup();
void Physics2DModuleShutdown();
