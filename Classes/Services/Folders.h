#pragma once
// Where things live on the device, as the engine asks for them: UTF-8 paths owned by the shell,
// computed on the first successful query and kept for the process. Null when the platform has none
// (the next call asks again).

const char* GetBundlePath();
const char* GetDocumentsDirectory();
const char* GetLibraryDirectory();
const char* GetCachesDirectory();

// Sets (one byte, 1) or removes the no-backup attribute of the path; answers whether the system
// call succeeded (removing an attribute the file does not carry fails).
bool SetFileExcludedFromBackup(const char* path, bool exclude);
