#pragma once

namespace Game
{
// For a program that runs the game with its UI: the item windows' script classes (window
// prefabs name them) and the rich-text label and text colour box they carry.
void RegisterBagWindowScripts();
} // namespace Game
