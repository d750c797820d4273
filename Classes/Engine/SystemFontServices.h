#pragma once
// Hands the installed fonts to the dynamic-font code. Family names the game asks for that this system
// lacks (the platform's fallback families, Arial, Helvetica) are answered with an installed family of
// the same coverage.

void InstallSystemFontServices();
// The installed family standing in for a family name, or null.
const char* GetSystemFontAlias(const char* familyName);
