#pragma once
// The game's provider of the chat controllers' services (Game/Chat/ChatServices.h): the home
// scene, the actors, the music, the role list, the login, the module-3, module-4, formation and
// group controllers, the floating texts and the main window, asked for real.

namespace Game
{
// Installs the provider (the game's start-up; tests that want the real services).
void InstallChatServices();
} // namespace Game
