#pragma once
// The character benchmarks' followers: a follower component on one game object following the owner
// on another, each with an actor model.
#include "Game/Characters/ActorModel.h"
#include "Game/Scene/FollowerManager.h"
#include "ScriptingAPI/Core/GameObject.h"

// The follower (of kind 2, number `index`) on `own`, following `owner`.
inline System::Ref<Game::FollowerComponent> FollowOwner(const System::Ref<ZorvoEngine::GameObject>& owner,
                                                        const System::Ref<ZorvoEngine::GameObject>& own, int index)
{
    System::Ref<Game::ActorModel> ownerModel = owner->AddComponent<Game::ActorModel>();
    System::Ref<Game::ActorModel> model = own->AddComponent<Game::ActorModel>();
    System::Ref<Game::FollowerComponent> follower = own->AddComponent<Game::FollowerComponent>();
    follower->Init(2, model, index);
    follower->SetOwnerModel(ownerModel);
    return follower;
}
