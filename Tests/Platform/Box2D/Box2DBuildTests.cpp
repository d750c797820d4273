// The project's Box2D build: the run-time tuning values, contacts of kinematic bodies, the one-way
// contact flag, the engine's mass hook, two-sided open chains and typed user data.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Restores the tuning values and the mass hook a test changed.
struct Box2DState
{
    float velocityThreshold = b2_velocityThreshold;
    float maxTranslation = b2_maxTranslation;
    float maxTranslationSquared = b2_maxTranslationSquared;
    b2ResetMassDataHook hook = b2_resetMassDataHook;
    ~Box2DState()
    {
        b2_velocityThreshold = velocityThreshold;
        b2_maxTranslation = maxTranslation;
        b2_maxTranslationSquared = maxTranslationSquared;
        b2_resetMassDataHook = hook;
    }
};

b2Body* AddBox(b2World& world, b2BodyType type, b2Vec2 at, float half, bool sensor = false,
               float restitution = 0.0f)
{
    b2BodyDef def;
    def.type = type;
    def.position = at;
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(half, half);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 1.0f;
    fixture.isSensor = sensor;
    fixture.restitution = restitution;
    body->CreateFixture(&fixture);
    return body;
}

// Counts begin and end contacts and checks the one-way flag at the end of each contact.
struct CountingListener : b2ContactListener
{
    int begins = 0;
    int ends = 0;
    int endsStillOneWay = 0;
    bool markOneWay = false;
    void BeginContact(b2Contact* contact) override
    {
        ++begins;
        if (markOneWay)
            contact->SetOneWay(true);
    }
    void EndContact(b2Contact* contact) override
    {
        ++ends;
        if (contact->IsOneWay())
            ++endsStillOneWay;
    }
};

// Drops a bouncy box at `speed` onto the ground and returns its upward speed after the impact.
float BounceSpeed(float speed)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    AddBox(world, b2_staticBody, b2Vec2(0.0f, -1.0f), 1.0f, false, 1.0f);
    b2Body* box = AddBox(world, b2_dynamicBody, b2Vec2(0.0f, 0.6f), 0.5f, false, 1.0f);
    box->SetLinearVelocity(b2Vec2(0.0f, -speed));
    float best = 0.0f;
    for (int i = 0; i < 30; ++i)
    {
        world.Step(1.0f / 60.0f, 8, 3);
        best = std::max(best, box->GetLinearVelocity().y);
    }
    return best;
}
} // namespace

TEST(Box2DBuild, TuningValuesReachTheSolver)
{
    Box2DState keep;
    // Start values: the velocity threshold 1 and a maximum translation of 100 per step.
    EXPECT_FLOAT_EQ(b2_velocityThreshold, 1.0f);
    EXPECT_FLOAT_EQ(b2_maxTranslation, 100.0f);
    EXPECT_FLOAT_EQ(b2_maxTranslationSquared, 10000.0f);

    // A 2 m/s impact bounces with the default threshold of 1, but is inelastic below a threshold
    // of 5: the solver reads the variable, not the fixture's own threshold.
    EXPECT_GT(BounceSpeed(2.0f), 1.0f);
    b2_velocityThreshold = 5.0f;
    EXPECT_LT(BounceSpeed(2.0f), 0.1f);

    // The per-step translation limit follows the variables too.
    b2_velocityThreshold = 1.0f;
    b2_maxTranslation = 0.1f;
    b2_maxTranslationSquared = 0.01f;
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* fast = AddBox(world, b2_dynamicBody, b2Vec2(0.0f, 0.0f), 0.5f);
    fast->SetLinearVelocity(b2Vec2(60.0f, 0.0f));
    world.Step(1.0f / 60.0f, 8, 3);
    EXPECT_NEAR(fast->GetPosition().x, 0.1f, 1e-4f);
}

TEST(Box2DBuild, KinematicSensorReportsStaticAndKinematicBodies)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    CountingListener listener;
    world.SetContactListener(&listener);
    AddBox(world, b2_kinematicBody, b2Vec2(0.0f, 0.0f), 1.0f, true);
    AddBox(world, b2_staticBody, b2Vec2(1.5f, 0.0f), 1.0f);
    AddBox(world, b2_kinematicBody, b2Vec2(-1.5f, 0.0f), 1.0f);
    // A solid kinematic box against a static one reports a contact as well...
    b2Body* solidKinematic = world.GetBodyList();
    AddBox(world, b2_staticBody, b2Vec2(-3.0f, 0.0f), 1.0f);
    // ...and two static bodies never meet.
    AddBox(world, b2_staticBody, b2Vec2(3.0f, 0.0f), 1.0f);
    for (int i = 0; i < 5; ++i)
        world.Step(1.0f / 60.0f, 8, 3);
    // Sensor-static, sensor-kinematic and kinematic-static; not static-static.
    EXPECT_EQ(listener.begins, 3);
    EXPECT_EQ(listener.ends, 0);
    // The solver leaves pairs without a dynamic body alone.
    EXPECT_FLOAT_EQ(solidKinematic->GetPosition().x, -1.5f);
    EXPECT_FLOAT_EQ(solidKinematic->GetLinearVelocity().x, 0.0f);
}

TEST(Box2DBuild, OneWayFlagLastsUntilTheContactEnds)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    CountingListener listener;
    listener.markOneWay = true;
    world.SetContactListener(&listener);
    AddBox(world, b2_staticBody, b2Vec2(0.0f, 0.0f), 1.0f);
    b2Body* mover = AddBox(world, b2_kinematicBody, b2Vec2(0.0f, 1.8f), 1.0f);
    world.Step(1.0f / 60.0f, 8, 3);
    ASSERT_EQ(listener.begins, 1);
    ASSERT_NE(world.GetContactList(), nullptr);
    EXPECT_TRUE(world.GetContactList()->IsOneWay());
    // Disabling and re-enabling the contact in later steps keeps the flag.
    world.GetContactList()->SetEnabled(false);
    world.Step(1.0f / 60.0f, 8, 3);
    EXPECT_TRUE(world.GetContactList()->IsOneWay());
    mover->SetTransform(b2Vec2(0.0f, 10.0f), 0.0f);
    world.Step(1.0f / 60.0f, 8, 3);
    EXPECT_EQ(listener.ends, 1);
    EXPECT_EQ(listener.endsStillOneWay, 1);
    // A contact made later starts without the flag.
    listener.markOneWay = false;
    mover->SetTransform(b2Vec2(0.0f, 1.8f), 0.0f);
    world.Step(1.0f / 60.0f, 8, 3);
    ASSERT_NE(world.GetContactList(), nullptr);
    EXPECT_FALSE(world.GetContactList()->IsOneWay());
}

namespace
{
float g_hookMass = 0.0f;
int g_hookCalls = 0;

// Gives a body exactly g_hookMass, centred on the solid fixtures; sensors add nothing.
void FixedMassHook(b2Body* body)
{
    ++g_hookCalls;
    b2MassData data;
    data.mass = g_hookMass;
    data.center.SetZero();
    data.I = 0.0f;
    float area = 0.0f;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
    {
        if (f->IsSensor())
            continue;
        b2MassData shape;
        f->GetShape()->ComputeMass(&shape, 1.0f);
        area += shape.mass;
        data.center += shape.mass * shape.center;
        data.I += shape.I;
    }
    if (area > 0.0f)
    {
        data.center *= 1.0f / area;
        data.I *= g_hookMass / area;
    }
    body->SetMassData(&data);
}
} // namespace

TEST(Box2DBuild, MassHookSetsTheMassWhateverTheShapes)
{
    Box2DState keep;
    b2_resetMassDataHook = &FixedMassHook;
    g_hookMass = 3.5f;
    g_hookCalls = 0;
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* body = AddBox(world, b2_dynamicBody, b2Vec2(0.0f, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(body->GetMass(), 3.5f);
    b2CircleShape trigger;
    trigger.m_radius = 5.0f;
    b2FixtureDef def;
    def.shape = &trigger;
    def.density = 10.0f;
    def.isSensor = true;
    body->CreateFixture(&def);
    EXPECT_FLOAT_EQ(body->GetMass(), 3.5f);
    EXPECT_GE(g_hookCalls, 2);
    // Static and kinematic bodies stay massless without calling the hook.
    int calls = g_hookCalls;
    body->SetType(b2_staticBody);
    EXPECT_FLOAT_EQ(body->GetMass(), 0.0f);
    EXPECT_EQ(g_hookCalls, calls);
}

TEST(Box2DBuild, BoxMeetsAnEdgeOrOpenChainFromEitherSide)
{
    const b2Vec2 points[] = {b2Vec2(-5.0f, 0.0f), b2Vec2(-1.0f, 0.0f), b2Vec2(5.0f, 0.0f)};
    for (bool chain : {false, true})
    {
        for (float side : {1.0f, -1.0f})
        {
            b2World world(b2Vec2(0.0f, -10.0f * side));
            b2BodyDef groundDef;
            b2Body* ground = world.CreateBody(&groundDef);
            b2EdgeShape edge;
            b2ChainShape path;
            if (chain)
            {
                path.CreateChain(points, 3);
                ground->CreateFixture(&path, 0.0f);
            }
            else
            {
                edge.SetTwoSided(points[0], points[2]);
                ground->CreateFixture(&edge, 0.0f);
            }
            b2Body* box = AddBox(world, b2_dynamicBody, b2Vec2(0.0f, 2.0f * side), 0.5f);
            b2Body* ball = AddBox(world, b2_dynamicBody, b2Vec2(3.0f, 2.0f * side), 0.5f);
            b2CircleShape round;
            round.m_radius = 0.5f;
            ball->DestroyFixture(ball->GetFixtureList());
            ball->CreateFixture(&round, 1.0f);
            for (int i = 0; i < 120; ++i)
                world.Step(1.0f / 60.0f, 8, 3);
            SCOPED_TRACE(testing::Message() << (chain ? "chain" : "edge") << " side " << side);
            EXPECT_NEAR(box->GetPosition().y, 0.5f * side, 0.05f);
            EXPECT_NEAR(ball->GetPosition().y, 0.5f * side, 0.05f);
        }
    }
}

TEST(Box2DBuild, ChainsWithGhostVerticesAndLoopsStayOneSided)
{
    const b2Vec2 points[] = {b2Vec2(-5.0f, 0.0f), b2Vec2(5.0f, 0.0f)};
    b2ChainShape ghosts;
    ghosts.CreateChain(points, 2, b2Vec2(-6.0f, 0.0f), b2Vec2(6.0f, 0.0f));
    b2EdgeShape edge;
    ghosts.GetChildEdge(&edge, 0);
    EXPECT_TRUE(edge.m_oneSided);
    b2ChainShape open;
    open.CreateChain(points, 2);
    open.GetChildEdge(&edge, 0);
    EXPECT_FALSE(edge.m_oneSided);
    b2BlockAllocator allocator;
    b2Shape* copy = open.Clone(&allocator);
    static_cast<b2ChainShape*>(copy)->GetChildEdge(&edge, 0);
    EXPECT_FALSE(edge.m_oneSided);
    copy->~b2Shape();
    allocator.Free(copy, sizeof(b2ChainShape));
}

TEST(Box2DBuild, UserDataIsTyped)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* body = AddBox(world, b2_dynamicBody, b2Vec2(0.0f, 0.0f), 1.0f);
    EXPECT_EQ(body->GetUserData().rigidbody, nullptr);
    EXPECT_EQ(body->GetFixtureList()->GetUserData().collider, nullptr);
    auto* marker = reinterpret_cast<Rigidbody2D*>(body);
    body->GetUserData().rigidbody = marker;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        EXPECT_EQ(b->GetUserData().rigidbody, marker);
}
