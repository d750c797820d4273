#pragma once
// The text rendering module: registers the font classes with the engine's module list, publishes
// the text rendering interface at start-up, sweeps the text mesh cache once per frame and empties it
// (and every dynamic font texture) when texture contents are lost.

// Adds the module's class and callback registration to the engine's module lists (once per process;
// before the engine starts).
void RegisterTextRenderingModule();

// The module's start-up and shut-down hooks.
void TextRenderingModuleStartup();
void TextRenderingModuleShutdown();

// The classes of the module, in order: Font.
void RegisterTextRenderingClasses();
