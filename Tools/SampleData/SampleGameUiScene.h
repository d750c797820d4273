#pragma once
// The game UI in the sample scene, when the data carries the game UI's resources (SampleGameUi.h):
// the game's UI manager (whose event system takes over from the scene's), the windows loaded from
// Resources, the atlas's sprites in the UI's sprite table, and on the widget canvas a button
// "Game window" that opens the sample window, and in the top left corner "Developer window", which
// loads and opens window 999 with its effect step panel. Headless, the sample presses the buttons
// itself, one a frame: the scene button, the window's list and message-box buttons, the box's "Yes",
// the window's tip button, then its message-box button again, and types a word into the widget
// canvas's input field; after the screenshot the developer
// window's button, two steps added to its panel, their export and the window closed; and logs what
// each did.

#include "Tools/SampleData/SampleWidgets.h"

// The widget canvas's sprites from the game UI's resources (none where the data has no game UI).
ZorvoEngine::UI::DefaultControlSprites SampleWidgetSprites();
// False when the data has no game UI (nothing is made).
bool CreateSampleGameUi(const SampleWidgetObjects& widgets);
// The headless presses, by the sample script's frame count.
void UpdateSampleGameUi(int frame);
