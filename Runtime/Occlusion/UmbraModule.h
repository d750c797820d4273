#pragma once
// The occlusion-culling module: the engine's implementation of IUmbra over the occlusion kit
// (Platform/Umbra), and its registration with the scene settings and occlusion components.

class IUmbra;

// The module's instance while it is started (null otherwise); GetIUmbra answers the same.
IUmbra* GetUmbraModule();

void RegisterOcclusionClasses();
void OcclusionModuleStartup();
void OcclusionModuleShutdown();
// Adds the module to the engine's module list (once).
void RegisterOcclusionModule();
