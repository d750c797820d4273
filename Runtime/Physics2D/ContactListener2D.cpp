#include "Runtime/Physics2D/ContactListener2D.h"

#include <functional>

#include <box2d/box2d.h>

#include "Platform/Managed/Object.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
Collider2D* ColliderOf(b2Fixture* fixture) { return fixture->GetUserData().collider; }

bool Involves(const ContactRecord2D& record, const Collider2D& collider)
{
    return record.colliderA == &collider || record.colliderB == &collider;
}

// The colliders of a contact's two fixtures; false when either fixture has none.
bool CollidersOf(b2Contact* contact, Collider2D*& a, Collider2D*& b)
{
    a = ColliderOf(contact->GetFixtureA());
    b = ColliderOf(contact->GetFixtureB());
    return a != nullptr && b != nullptr;
}

// Queued reports that match are cancelled (never sent).
template<class Match>
void CancelQueuedReports(std::vector<ContactRecord2D>& queue, Match match)
{
    for (ContactRecord2D& record : queue)
        if (match(record))
            record.state = kContactNone;
}

int LayerOf(const Collider2D& collider)
{
    Zorvo::GameObject* go = collider.GetGameObjectPtr();
    return go != nullptr ? int(go->GetLayer()) : 0;
}

bool IsLiveAndEnabled(Collider2D* collider)
{
    if (collider == nullptr || !collider->GetEnabled())
        return false;
    Zorvo::GameObject* go = collider->GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy();
}

// The velocity of the body at a world point.
b2Vec2 VelocityAt(const b2Body& body, const b2Vec2& p)
{
    const b2Vec2 v = body.GetLinearVelocity();
    const float w = body.GetAngularVelocity();
    const b2Vec2 c = body.GetWorldCenter();
    return b2Vec2(v.x - w * (p.y - c.y), v.y + w * (p.x - c.x));
}

// The message a pair queued in a state sends.
const MessageDescriptor& MessageFor(bool trigger, ContactState2D queuedState)
{
    const bool enter = queuedState == kContactEnter;
    const bool exit = queuedState == kContactExit;
    return trigger ? (enter ? kOnTriggerEnter2D : exit ? kOnTriggerExit2D : kOnTriggerStay2D)
                   : (enter ? kOnCollisionEnter2D : exit ? kOnCollisionExit2D : kOnCollisionStay2D);
}

bool ChangeStopsCallbacks()
{
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings != nullptr && settings->GetChangeStopsCallbacks();
}
} // namespace

// ---- Filter -------------------------------------------------------------------------------------------

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    if (fixtureA->GetBody()->GetType() != b2_dynamicBody && fixtureB->GetBody()->GetType() != b2_dynamicBody &&
        !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;
    Collider2D* a = ColliderOf(fixtureA);
    Collider2D* b = ColliderOf(fixtureB);
    if (a == nullptr || b == nullptr)
        return false;
    if (!a->GetEnabled() || !b->GetEnabled())
        return false;
    if (Effector2D::UsesColliderMask(*a) || Effector2D::UsesColliderMask(*b))
    {
        if (!Effector2D::ShouldCollide(*a, *b))
            return false;
    }
    else if (GetIgnoreLayerCollision2D(LayerOf(*a), LayerOf(*b)))
        return false;
    Physics2DManager* manager = GetPhysics2DManagerPtr();
    return manager == nullptr || !manager->IsIgnoredCollisionPair(a, b);
}

// ---- Listener -----------------------------------------------------------------------------------------

size_t CollisionListener2D::KeyHash::operator()(const Key& k) const
{
    return std::hash<const void*>()(k.first) * 31u ^ std::hash<const void*>()(k.second);
}

CollisionListener2D::Key CollisionListener2D::MakeKey(const Collider2D* a, const Collider2D* b)
{
    return a->GetInstanceID() <= b->GetInstanceID() ? Key{a, b} : Key{b, a};
}

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    Effector2D::DispatchContactBegin(*contact);
    Collider2D *a, *b;
    if (!CollidersOf(contact, a, b))
        return;
    auto found = m_Contacts.find(MakeKey(a, b));
    bool recreated = false;
    if (found != m_Contacts.end())
    {
        ContactRecord2D& record = found->second;
        record.enabled = contact->IsEnabled() ? 1 : 0;
        if (record.state == kContactEnter || record.state == kContactStay)
        {
            ++record.contactCount;
            return;
        }
        recreated = record.state == kContactRecreated;
    }
    else
        found = m_Contacts.emplace(MakeKey(a, b), ContactRecord2D()).first;
    ContactRecord2D& record = found->second;
    if (!recreated)
        record.reported = 0;
    record.enabled = contact->IsEnabled() ? 1 : 0;
    record.contactCount = 1;
    record.rigidbodyA = a->GetAttachedRigidbody();
    record.rigidbodyB = b->GetAttachedRigidbody();
    record.colliderA = a;
    record.colliderB = b;
    record.perspective = 0;
    record.state = recreated ? kContactStay : kContactEnter;
    record.trigger = (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) ? 1 : 0;
    record.pointCount = 0;
    record.relativeVelocity = Vector2f(0, 0);
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (a == nullptr || b == nullptr)
        return;
    auto found = m_Contacts.find(MakeKey(a, b));
    if (contact->IsOneWay())
        contact->SetEnabled(false);
    else
        Effector2D::DispatchPreSolve(*contact);
    if (found == m_Contacts.end())
        return; // a pair without a record is left alone
    ContactRecord2D& record = found->second;
    record.enabled = contact->IsEnabled() ? 1 : 0;
    if (record.state != kContactEnter && record.state != kContactStay && record.state != kContactRecreated)
        return;
    const b2Manifold* manifold = contact->GetManifold();
    record.pointCount = manifold->pointCount;
    b2WorldManifold world;
    world.Initialize(manifold, fa->GetBody()->GetTransform(), fa->GetShape()->m_radius, fb->GetBody()->GetTransform(),
                     fb->GetShape()->m_radius);
    record.normal = Vector2f(world.normal.x, world.normal.y);
    for (int i = 0; i < 2; ++i)
    {
        record.points[i] = Vector2f(world.points[i].x, world.points[i].y);
        record.separations[i] = world.separations[i];
    }
    b2Body* ground = GetGroundBody();
    const b2Body* bodyA = record.rigidbodyA != nullptr && record.rigidbodyA->GetBody() != nullptr ? record.rigidbodyA->GetBody() : ground;
    const b2Body* bodyB = record.rigidbodyB != nullptr && record.rigidbodyB->GetBody() != nullptr ? record.rigidbodyB->GetBody() : ground;
    if (bodyA == nullptr || bodyB == nullptr)
        return;
    const b2Vec2 p = world.points[0];
    const b2Vec2 relative = VelocityAt(*bodyB, p) - VelocityAt(*bodyA, p);
    record.relativeVelocity = Vector2f(relative.x, relative.y);
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    Effector2D::DispatchContactEnd(*contact);
    contact->SetOneWay(false);
    contact->SetEnabled(true);
    Collider2D *a, *b;
    if (!CollidersOf(contact, a, b))
        return;
    auto found = m_Contacts.find(MakeKey(a, b));
    if (found == m_Contacts.end())
        return; // a pair without a record is left alone
    ContactRecord2D& record = found->second;
    if (--record.contactCount > 0)
        return;
    if (IsLiveAndEnabled(a) && IsLiveAndEnabled(b))
    {
        if (record.state != kContactNone && record.state != kContactRecreated)
            record.state = record.reported ? kContactExit : kContactEnterExit;
    }
    else
        record.state = kContactNone;
}

void CollisionListener2D::TakeReceivers(ContactRecord2D& record, uint32_t epoch, uint32_t generation)
{
    if (record.receiversEpoch == epoch && record.receiversGeneration == generation)
        return;
    uint64_t receivers = 0;
    const Zorvo::Component* parts[4] = {record.rigidbodyA, record.colliderA, record.rigidbodyB, record.colliderB};
    for (const Zorvo::Component* part : parts)
    {
        Zorvo::GameObject* go = part != nullptr ? part->GetGameObjectPtr() : nullptr;
        if (go != nullptr)
            receivers |= go->GetMessageSummary();
    }
    record.receivers = receivers;
    // Taking a summary never moves the epoch on, so the stamp read before still holds.
    record.receiversEpoch = epoch;
    record.receiversGeneration = generation;
}

void CollisionListener2D::ReportCollisions()
{
    m_Queue.reserve(m_Contacts.size() + 8);
    // Game objects' receivers change only inside a receiver, and no receiver runs before the first
    // queued pair that has one: pairs that nobody would hear, met before that, are not queued. For
    // the same reason the summaries' stamp is read once for the walk.
    bool receiverQueued = false;
    auto unheard = [&](const ContactRecord2D& record, ContactState2D queuedState) {
        if (receiverQueued)
            return false;
        const MessageDescriptor& message = MessageFor(record.trigger != 0, queuedState);
        return message.messageIndex < 0 || !(record.receivers & MessageHandler::MessageSummaryBit(message.messageIndex));
    };
    auto queue = [&](const ContactRecord2D& record, ContactState2D queuedState) {
        if (unheard(record, queuedState))
            return;
        receiverQueued = true;
        m_Queue.push_back(record);
        m_Queue.back().state = queuedState;
    };
    MessageHandler* handler = GetMessageHandlerTablesPtr();
    const uint32_t epoch = Zorvo::GameObject::GetMessageSummaryEpoch();
    const uint32_t generation = handler != nullptr ? handler->GetSummaryGeneration() : 0;
    for (auto it = m_Contacts.begin(); it != m_Contacts.end();)
    {
        ContactRecord2D& record = it->second;
        if (record.state != kContactNone)
            TakeReceivers(record, epoch, generation);
        bool erase = false;
        switch (record.state)
        {
        case kContactEnter:
            record.reported = 1;
            queue(record, kContactEnter);
            record.state = kContactStay;
            break;
        case kContactStay:
        {
            record.reported = 1;
            // A pair nobody hears is not queued whether its bodies sleep or not: their bodies are
            // not looked at.
            if (unheard(record, kContactStay))
                break;
            const bool bothSleep = record.rigidbodyA != nullptr && record.rigidbodyB != nullptr &&
                                   record.rigidbodyA->IsSleeping() && record.rigidbodyB->IsSleeping();
            if (!bothSleep)
                queue(record, kContactStay);
            break;
        }
        case kContactExit:
            queue(record, kContactExit);
            erase = true;
            break;
        case kContactEnterExit:
            queue(record, kContactEnter);
            queue(record, kContactExit);
            erase = true;
            break;
        case kContactRecreated:
            record.state = kContactExit;
            queue(record, kContactExit);
            erase = true;
            break;
        default:
            erase = true;
            break;
        }
        it = erase ? m_Contacts.erase(it) : std::next(it);
    }
    // Receivers may change contacts (their state operations touch the queue): walk by index.
    m_QueuedStates.resize(m_Queue.size());
    for (size_t i = 0; i < m_Queue.size(); ++i)
        m_QueuedStates[i] = m_Queue[i].state;
    m_StopsOnChange = ChangeStopsCallbacks();
    for (size_t i = 0; i < m_Queue.size(); ++i)
        Dispatch(i);
    // The buffers keep their memory for the next report.
    m_Queue.clear();
    m_QueuedStates.clear();
}

void CollisionListener2D::Dispatch(size_t index)
{
    const bool stops = m_StopsOnChange;
    auto stopped = [&] {
        const ContactState2D s = m_Queue[index].state;
        return stops && (s == kContactNone || s == kContactRecreated);
    };
    const ContactRecord2D& snapshot = m_Queue[index];
    // The message is the one the record was queued for; a state changed since only stops later sends.
    const MessageDescriptor& message = MessageFor(snapshot.trigger != 0, m_QueuedStates[index]);
    // No game object of the pair takes the message and none changed since that was taken: nothing
    // would be sent. Receivers of earlier pairs that add components or scripts move the epoch on.
    if (message.messageIndex < 0)
        return;
    if (!(snapshot.receivers & MessageHandler::MessageSummaryBit(message.messageIndex)) &&
        snapshot.receiversEpoch == Zorvo::GameObject::GetMessageSummaryEpoch())
    {
        MessageHandler* handler = GetMessageHandlerTablesPtr();
        if (handler == nullptr || snapshot.receiversGeneration == handler->GetSummaryGeneration())
            return;
    }
    struct Target
    {
        Zorvo::Component* component;
        int side; // 0: A's side, 1: B's side
    };
    Target targets[4];
    int count = 0;
    auto sameObject = [](Rigidbody2D* body, Collider2D* collider) {
        return body != nullptr && body->GetGameObjectPtr() == collider->GetGameObjectPtr();
    };
    if (snapshot.rigidbodyA != nullptr)
        targets[count++] = {snapshot.rigidbodyA, 0};
    if (!sameObject(snapshot.rigidbodyA, snapshot.colliderA))
        targets[count++] = {snapshot.colliderA, 0};
    if (snapshot.rigidbodyB != nullptr)
        targets[count++] = {snapshot.rigidbodyB, 1};
    if (!sameObject(snapshot.rigidbodyB, snapshot.colliderB))
        targets[count++] = {snapshot.colliderB, 1};

    IPhysics2D* physics = GetPhysics2DManager();
    for (int i = 0; i < count; ++i)
    {
        if (i > 0 && stopped())
            return;
        Zorvo::Component& target = *targets[i].component;
        Zorvo::GameObject* go = target.GetGameObjectPtr();
        if (go == nullptr)
            continue;
        if (snapshot.trigger)
        {
            Collider2D* other = targets[i].side == 0 ? snapshot.colliderB : snapshot.colliderA;
            target.SendMessage(message, MessageData::Pointer(ClassID_Collider2D, other));
            continue;
        }
        m_Queue[index].perspective = targets[i].side == 0 ? 1 : 0;
        MessageData data = MessageData::Pointer(kMessageParamCollision2D, &m_Queue[index]);
        System::Ref<System::Object> collision;
        if (physics != nullptr && go->WillHandleMessage(message))
            collision = System::Ref<System::Object>::Adopt(physics->CreateScriptCollision2D(m_Queue[index]));
        data.managedObject = collision.Get();
        target.SendMessage(message, data);
    }
}

void CollisionListener2D::SetColliderContactsState(const Collider2D& collider, ContactState2D state)
{
    for (auto& entry : m_Contacts)
        if ((entry.first.first == &collider || entry.first.second == &collider) && entry.second.state != kContactNone)
            entry.second.state = state;
    CancelQueuedReports(m_Queue, [&](const ContactRecord2D& record) { return Involves(record, collider); });
}

void CollisionListener2D::RemoveColliderContacts(const Collider2D& collider)
{
    for (auto it = m_Contacts.begin(); it != m_Contacts.end();)
        it = (it->first.first == &collider || it->first.second == &collider) ? m_Contacts.erase(it) : std::next(it);
    CancelQueuedReports(m_Queue, [&](const ContactRecord2D& record) { return Involves(record, collider); });
}

void CollisionListener2D::RemoveRigidbodyContacts(const Rigidbody2D& rigidbody)
{
    for (auto it = m_Contacts.begin(); it != m_Contacts.end();)
        it = (it->second.rigidbodyA == &rigidbody || it->second.rigidbodyB == &rigidbody) ? m_Contacts.erase(it) : std::next(it);
    CancelQueuedReports(m_Queue, [&](const ContactRecord2D& record) {
        return record.rigidbodyA == &rigidbody || record.rigidbodyB == &rigidbody;
    });
}

void CollisionListener2D::Clear()
{
    m_Contacts.clear();
    std::vector<ContactRecord2D>().swap(m_Queue);
    std::vector<ContactState2D>().swap(m_QueuedStates);
}

const ContactRecord2D* CollisionListener2D::FindRecord(const Collider2D& a, const Collider2D& b) const
{
    auto found = m_Contacts.find(MakeKey(&a, &b));
    return found != m_Contacts.end() ? &found->second : nullptr;
}
