#pragma once
// The process-wide 2D world: the Box2D world, its static ground body, the contact listener and
// filter. Created by the 2D settings' class hook, destroyed by its cleanup hook.

class b2World;
class b2Body;
class CollisionListener2D;

b2World* GetBox2DWorld();
b2Body* GetGroundBody();
CollisionListener2D* GetCollisionListener2D();

void CreatePhysics2DWorld();
void DestroyPhysics2DWorld();
// After a scene unload: a world holding nothing but the ground body is made anew with the settings'
// gravity.
void ResetPhysics2DWorldIfEmpty();

// The 2D settings' class hooks.
void InitializePhysics2DWorldClass();
void CleanupPhysics2DWorldClass();
