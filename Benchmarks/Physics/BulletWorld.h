#pragma once
// The plain-Bullet side of the physics benchmarks: a discrete dynamics world (gravity, four solver
// iterations) with the bodies and shapes it owns, taken out of it and deleted with it.
#include <vector>

#include <btBulletDynamicsCommon.h>

struct BulletWorld
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<btCollisionShape*> shapes;
    std::vector<btRigidBody*> bodies;

    BulletWorld()
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = 4;
    }
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;
    ~BulletWorld()
    {
        for (btRigidBody* body : bodies)
        {
            world.removeRigidBody(body);
            delete body;
        }
        for (btCollisionShape* shape : shapes)
            delete shape;
    }
};
