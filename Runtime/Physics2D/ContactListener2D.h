#pragma once
// The 2D world's contact filter and listener: which fixture pairs may touch, one record per touching
// collider pair, and after each step the collision and trigger messages made from those records.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <box2d/b2_world_callbacks.h>

#include "Runtime/Math/Vector2.h"

class Collider2D;
class Rigidbody2D;

enum ContactState2D : int32_t
{
    kContactNone = 0,
    kContactEnter = 1,
    kContactExit = 2,
    kContactEnterExit = 3, // ended before it was ever reported
    kContactStay = 4,
    kContactRecreated = 5, // a collider rebuilt its fixtures while touching and keeps its contacts
};

struct ContactRecord2D
{
    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    int32_t pointCount = 0;
    int32_t contactCount = 0;
    Vector2f normal = Vector2f(0, 0);
    Vector2f points[2] = {Vector2f(0, 0), Vector2f(0, 0)};
    float separations[2] = {0, 0};
    Vector2f relativeVelocity = Vector2f(0, 0);
    ContactState2D state = kContactNone;
    uint8_t perspective = 0; // 1 while the messages go to side A
    uint8_t trigger = 0;
    uint8_t reported = 0;
    uint8_t enabled = 0;
    // Union of the four components' game objects' message summaries, valid while the game objects'
    // summary epoch and the message handler's generation are the ones stored beside it.
    uint64_t receivers = 0;
    uint32_t receiversEpoch = 0;
    uint32_t receiversGeneration = 0;
};

class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

class CollisionListener2D : public b2ContactListener
{
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // Turns the records into messages (after every step).
    void ReportCollisions();

    void SetColliderContactsState(const Collider2D& collider, ContactState2D state);
    void RemoveColliderContacts(const Collider2D& collider);
    void RemoveRigidbodyContacts(const Rigidbody2D& rigidbody);
    void Clear();

    // Tests: the record of a pair (null when there is none).
    const ContactRecord2D* FindRecord(const Collider2D& a, const Collider2D& b) const;
    size_t GetRecordCount() const { return m_Contacts.size(); }

private:
    struct Key
    {
        const Collider2D* first;
        const Collider2D* second;
        bool operator==(const Key& o) const { return first == o.first && second == o.second; }
    };
    struct KeyHash
    {
        size_t operator()(const Key& k) const;
    };
    static Key MakeKey(const Collider2D* a, const Collider2D* b);
    void Dispatch(size_t index);
    // Brings the record's receiver summary up to date with the summaries' stamp (epoch, generation).
    static void TakeReceivers(ContactRecord2D& record, uint32_t epoch, uint32_t generation);

    std::unordered_map<Key, ContactRecord2D, KeyHash> m_Contacts;
    std::vector<ContactRecord2D> m_Queue;
    std::vector<ContactState2D> m_QueuedStates;
    bool m_StopsOnChange = false;
};
