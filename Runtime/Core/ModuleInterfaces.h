#pragma once
// One global slot per optional engine module. A module's initialisation hook stores its
// implementation here and its shutdown hook clears it; everyone else reaches the module only
// through the getter and skips the feature while the slot is empty. The interface classes are
// defined by their modules; the slots only need their names.
//
// Slots are plain pointers: they are written by the hooks on the thread that starts and shuts down
// the engine and only read in between.

class IAnimationStateNetworkProvider;
class IAnimation;
class IEnlighten;
class IIMGUI;
class IPhysics2D;
class IPhysics;
namespace TextRendering
{
class ITextRendering;
}
class IRaycast;
class ITerrainManager;
class ITerrainPhysics;
class IAudio;
class IUmbra;
class IParticleSystem;
class IVRDevice;

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider);
IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* animation);
IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* enlighten);
IIMGUI* GetIIMGUI();
void SetIIMGUI(IIMGUI* imgui);
IPhysics2D* GetPhysics2DManager();
void SetPhysics2DManager(IPhysics2D* physics2D);
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* physics);
TextRendering::ITextRendering* GetITextRendering();
void SetITextRendering(TextRendering::ITextRendering* textRendering);
IRaycast* GetIRaycast();
void SetIRaycast(IRaycast* raycast);
ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* terrainManager);
ITerrainPhysics* GetITerrainPhysics();
void SetITerrainPhysics(ITerrainPhysics* terrainPhysics);
IAudio* GetIAudio();
void SetIAudio(IAudio* audio);
IUmbra* GetIUmbra();
void SetIUmbra(IUmbra* umbra);
IParticleSystem* GetIParticleSystem();
void SetIParticleSystem(IParticleSystem* particleSystem);
IVRDevice* GetIVRDevice();
void SetIVRDevice(IVRDevice* device);

// Colour space of rendering: -1 while the player settings do not exist, otherwise the project's
// setting (0 gamma, 1 linear), but 0 while the graphics layer cannot render in linear space.
int GetActiveColorSpace();

// Where GetActiveColorSpace reads from. The global manager slots install the first query (answering
// -1 while the player settings do not exist) and the graphics layer the second.
typedef int (*ProjectColorSpaceQuery)();
typedef bool (*LinearRenderingCapabilityQuery)();
void SetProjectColorSpaceQuery(ProjectColorSpaceQuery query);
void SetLinearRenderingCapabilityQuery(LinearRenderingCapabilityQuery query);
ProjectColorSpaceQuery GetProjectColorSpaceQuery();
LinearRenderingCapabilityQuery GetLinearRenderingCapabilityQuery();
