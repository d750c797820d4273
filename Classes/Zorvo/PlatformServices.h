#pragma once
// The platform services the shell hands the engine at start-up: the preference store behind the
// engine's settings, the documents directory, the start-up clock, and the file system's bundle
// path, caches folder and native file flags (the no-backup attribute).

void InstallPlatformServices();
// The documents directory under the application's home as the engine's persistent data folder.
void InstallDocumentsDirectoryQuery();

// The native file-flag call: the exclude-from-backup flag becomes the platform's no-backup
// attribute; the don't-index flag has no counterpart here.
bool SetFileFlagsNative(const char* path, unsigned mask, unsigned values);
