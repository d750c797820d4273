#pragma once
// The particle module's joining of the engine: its classes, the particle-module slot and the two
// frame hooks around the late update, and the scene-loaded update.

// Adds the module's class and callback registrations to the engine's module lists (once).
void RegisterParticlesModule();
// The module's classes, for start-up lists that register classes directly.
void RegisterParticleSystemClasses();
void ParticlesModuleStartup();
void ParticlesModuleShutdown();
