#pragma once

namespace Game
{
// For a program that runs the game with its login windows: their script classes are registered,
// so that the window prefabs naming them find them (windows 3, 4, 8, 53, 54, 57, 101, 102, 116), and
// the loading window's bar follows the start-up stage, the downloads and the map entry.
void RegisterLoginWindowScripts();
} // namespace Game
