#pragma once
// Generated procedural outputs kept in the download cache's current cache: each material state is an
// entry folder there, accounted and evicted with the downloads.

void InstallProceduralOutputDiskCache();
void UninstallProceduralOutputDiskCache();
