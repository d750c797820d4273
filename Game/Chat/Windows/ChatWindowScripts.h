#pragma once
// The chat features' window and cell classes, registered as the player registers its script classes.

namespace Game
{
void RegisterChatWindowScripts();
} // namespace Game
