#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

namespace
{
GameManagerDestroyedHook gDestroyedHook = nullptr;
}

void SetGameManagerDestroyedHook(GameManagerDestroyedHook hook) { gDestroyedHook = hook; }

IMPLEMENT_ABSTRACT_OBJECT_CLASS(GameManager)
IMPLEMENT_ABSTRACT_OBJECT_CLASS(LevelGameManager)
IMPLEMENT_ABSTRACT_OBJECT_CLASS(GlobalGameManager)

void GameManager::CleanupBeforeDestroy()
{
    if (gDestroyedHook != nullptr)
        gDestroyedHook(*this);
    Object::CleanupBeforeDestroy();
}

bool GameManager::ShouldIgnoreInGarbageDependencyTracking() { return true; }
void GameManager::GameManagerSlot24() {}
void GameManager::GameManagerSlot25() {}

template<class TransferFunction>
void LevelGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
IMPLEMENT_OBJECT_SERIALIZE(LevelGameManager)

template<class TransferFunction>
void GlobalGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
IMPLEMENT_OBJECT_SERIALIZE(GlobalGameManager)
