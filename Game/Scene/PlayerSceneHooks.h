#pragma once
// The home scene behind the player's walk orders: the player's actor and its model, the current
// scene, the registries that hold walk targets, the move request and the travel entry's offer.

namespace Game::PlayerSceneHooks
{
// Installs PlayerData's scene hooks (every hook is replaced) and the current map the characters'
// walks resolve their targets against.
void Install();
} // namespace Game::PlayerSceneHooks
