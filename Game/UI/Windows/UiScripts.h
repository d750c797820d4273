#pragma once

namespace Game::Ui
{
// For a program that runs the game with its UI: the UI's script classes are registered (scenes
// and window prefabs name them), the lower layers' messages and dialogs go to windows 5 and 1,
// and the game's entry object makes the UI manager when it awakes.
void RegisterUiScripts();
} // namespace Game::Ui
