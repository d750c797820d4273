#include "Runtime/Core/ModuleInterfaces.h"

namespace
{
IAnimationStateNetworkProvider* gAnimationStateNetworkProvider;
IAnimation* gAnimation;
IEnlighten* gEnlighten;
IIMGUI* gIMGUI;
IPhysics2D* gPhysics2D;
IPhysics* gPhysics;
TextRendering::ITextRendering* gTextRendering;
IRaycast* gRaycast;
ITerrainManager* gTerrainManager;
ITerrainPhysics* gTerrainPhysics;
IAudio* gAudio;
IUmbra* gUmbra;
IParticleSystem* gParticleSystem;
IVRDevice* gVRDevice;

ProjectColorSpaceQuery gProjectColorSpaceQuery;
LinearRenderingCapabilityQuery gLinearRenderingQuery;
}

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider() { return gAnimationStateNetworkProvider; }
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider) { gAnimationStateNetworkProvider = provider; }
IAnimation* GetIAnimation() { return gAnimation; }
void SetIAnimation(IAnimation* animation) { gAnimation = animation; }
IEnlighten* GetIEnlighten() { return gEnlighten; }
void SetIEnlighten(IEnlighten* enlighten) { gEnlighten = enlighten; }
IIMGUI* GetIIMGUI() { return gIMGUI; }
void SetIIMGUI(IIMGUI* imgui) { gIMGUI = imgui; }
IPhysics2D* GetPhysics2DManager() { return gPhysics2D; }
void SetPhysics2DManager(IPhysics2D* physics2D) { gPhysics2D = physics2D; }
IPhysics* GetIPhysics() { return gPhysics; }
void SetIPhysics(IPhysics* physics) { gPhysics = physics; }
TextRendering::ITextRendering* GetITextRendering() { return gTextRendering; }
void SetITextRendering(TextRendering::ITextRendering* textRendering) { gTextRendering = textRendering; }
IRaycast* GetIRaycast() { return gRaycast; }
void SetIRaycast(IRaycast* raycast) { gRaycast = raycast; }
ITerrainManager* GetITerrainManager() { return gTerrainManager; }
void SetITerrainManager(ITerrainManager* terrainManager) { gTerrainManager = terrainManager; }
ITerrainPhysics* GetITerrainPhysics() { return gTerrainPhysics; }
void SetITerrainPhysics(ITerrainPhysics* terrainPhysics) { gTerrainPhysics = terrainPhysics; }
IAudio* GetIAudio() { return gAudio; }
void SetIAudio(IAudio* audio) { gAudio = audio; }
IUmbra* GetIUmbra() { return gUmbra; }
void SetIUmbra(IUmbra* umbra) { gUmbra = umbra; }
IParticleSystem* GetIParticleSystem() { return gParticleSystem; }
void SetIParticleSystem(IParticleSystem* particleSystem) { gParticleSystem = particleSystem; }
IVRDevice* GetIVRDevice() { return gVRDevice; }
void SetIVRDevice(IVRDevice* device) { gVRDevice = device; }

void SetProjectColorSpaceQuery(ProjectColorSpaceQuery query)
{
    gProjectColorSpaceQuery = query;
}

void SetLinearRenderingCapabilityQuery(LinearRenderingCapabilityQuery query)
{
    gLinearRenderingQuery = query;
}

ProjectColorSpaceQuery GetProjectColorSpaceQuery() { return gProjectColorSpaceQuery; }
LinearRenderingCapabilityQuery GetLinearRenderingCapabilityQuery() { return gLinearRenderingQuery; }

int GetActiveColorSpace()
{
    if (gProjectColorSpaceQuery == nullptr)
        return -1;
    int colorSpace = gProjectColorSpaceQuery();
    if (colorSpace < 0)
        return -1;
    if (gLinearRenderingQuery == nullptr || !gLinearRenderingQuery())
        return 0;
    return colorSpace;
}
