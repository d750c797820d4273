#pragma once
// The base of the engine's singleton managers, kept in the manager slots.

#include "Runtime/ObjectModel/Object.h"

class GameManager : public Object
{
    DECLARE_OBJECT_CLASS(GameManager, Object, ClassID_GameManager)
public:
    explicit GameManager(int memLabel) : Object(memLabel) {}

    // Clears every manager slot that refers to this manager.
    void CleanupBeforeDestroy() override;

    virtual bool ShouldIgnoreInGarbageDependencyTracking(); // 23: true
    virtual void GameManagerSlot24();                        // 24: nothing
    virtual void GameManagerSlot25();                        // 25: nothing
};

class LevelGameManager : public GameManager
{
    DECLARE_OBJECT_CLASS(LevelGameManager, GameManager, ClassID_LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit LevelGameManager(int memLabel) : GameManager(memLabel) {}
    const char* GetName() const override { return GetClassName(); }
};

class GlobalGameManager : public GameManager
{
    DECLARE_OBJECT_CLASS(GlobalGameManager, GameManager, ClassID_GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit GlobalGameManager(int memLabel) : GameManager(memLabel) {}
    const char* GetName() const override { return GetClassName(); }
};

// The manager slots clear themselves through this hook (installed by the manager-slot table); it is
// called with every manager that is about to be destroyed.
typedef void (*GameManagerDestroyedHook)(GameManager& manager);
void SetGameManagerDestroyedHook(GameManagerDestroyedHook hook);
