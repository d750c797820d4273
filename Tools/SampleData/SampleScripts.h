#pragma once
// The sample content's script: a behaviour that counts the game time since its scene started and
// asks the application to quit once its serialized number of seconds has passed. On its tenth frame
// it asks for a screenshot, "Screenshot.png" beside the data folder. When the data folder holds the
// sample bundle, it loads the bundle's prefab and instantiates it. It puts the sample canvas (an
// image and a label) on the screen and keeps its label laid out; its GUI pass shows the last frame's
// time in the upper left corner. In the game's run (its serialized gameRun not 0) it only keeps the
// quit timer: the game shows its own windows, and the scene's camera draws none of the sample's
// objects behind them. In a showcase scene (its serialized scene named) the screenshot is
// "Screenshot-<scene>.png", and of the parts made in code only those its serialized parts name
// ("canvas", "widgets", "character", "bundle") are made; its screenshotFrame, when set, is the frame
// it keeps. The player program
// registers it; it lives in the player's script assembly image under the namespace "ZorvoSample".

#include <string>

#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/Object.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tools/SampleData/SampleScriptNames.h"

namespace ZorvoSample
{
#define ZORVO_SAMPLE_QUIT_AFTER_SECONDS_FIELDS(F)                                                \
    F(float, quitAfterSeconds, ::System::Fields::Public)                                         \
    F(float, gameRun, ::System::Fields::Public)                                                  \
    F(::System::Ref<::System::String>, scene, ::System::Fields::Public)                          \
    F(::System::Ref<::System::String>, parts, ::System::Fields::Public)                          \
    F(float, screenshotFrame, ::System::Fields::Public)                                          \
    F(float, elapsed, ::System::Fields::Private | ::System::Fields::NotSerialized)               \
    F(int32_t, frames, ::System::Fields::Private | ::System::Fields::NotSerialized)              \
    F(::System::Boolean, quitRequested, ::System::Fields::Private | ::System::Fields::NotSerialized)

class QuitAfterSeconds : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(QuitAfterSeconds, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(ZORVO_SAMPLE_QUIT_AFTER_SECONDS_FIELDS)

    void Start();
    void Update();
    void OnGUI();
    // Once the seconds have passed (headless only), asks the application to quit.
    void QuitOnTime();
    // Loads the prefab "marker" from "sample.zorvo3d" beside the scene's data, when that file is there,
    // and instantiates it.
    System::Ref<System::IEnumerator> LoadSampleBundle(std::string path);
    System::Ref<System::IEnumerator> DownloadSampleBundle(std::string url);
    // Whether the scene shows the part made in code: every part in the plain sample, in a showcase
    // scene those its parts name.
    bool Shows(const char* part) const;
};

#define ZORVO_SAMPLE_PHYSICS_PROBE_FIELDS(F)                                                     \
    F(float, elapsed, ::System::Fields::Private | ::System::Fields::NotSerialized)                   \
    F(bool, rayCast, ::System::Fields::Private | ::System::Fields::NotSerialized)

// The sample scene's falling box: logs the trigger messages it gets and, once it has come to rest,
// the camera's ray cast at it.
class PhysicsProbe : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(PhysicsProbe, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(ZORVO_SAMPLE_PHYSICS_PROBE_FIELDS)

    void Update();
    void OnTriggerEnter(System::Ref<ZorvoEngine::Collider> other);
    void OnTriggerExit(System::Ref<ZorvoEngine::Collider> other);
};
#define ZORVO_SAMPLE_SPRITE_PICKER_FIELDS(F)                                                     \
    F(bool, picked, ::System::Fields::Private | ::System::Fields::NotSerialized)

// The sample scene's sprite: on its first frame it casts the main camera's 2D picking ray at itself
// and logs the name of the game object picked.
class SpritePicker : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(SpritePicker, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(ZORVO_SAMPLE_SPRITE_PICKER_FIELDS)

    void Update();
};
#define ZORVO_SAMPLE_PHYSICS2D_TRACE_FIELDS(F)                                                   \
    F(int32_t, steps, ::System::Fields::Private | ::System::Fields::NotSerialized)

// The 2D demo: after 100 fixed steps it logs the positions of the demo's bodies, one line.
class Physics2DTrace : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Physics2DTrace, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(ZORVO_SAMPLE_PHYSICS2D_TRACE_FIELDS)

    void FixedUpdate();
};
#define ZORVO_SAMPLE_PHYSICS3D_TRACE_FIELDS(F)                                                   \
    F(int32_t, steps, ::System::Fields::Private | ::System::Fields::NotSerialized)              \
    F(float, highest, ::System::Fields::Private | ::System::Fields::NotSerialized)              \
    F(float, widest, ::System::Fields::Private | ::System::Fields::NotSerialized)

// The 3D demo: pushes the box into the door for the first 60 fixed steps, walks the character along
// +x every step, and after 300 steps logs the widest the door opened (degrees), the box's and the
// character's places with the highest it climbed, the cart's place and the middle of the flag's
// bounds, one line.
class Physics3DTrace : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Physics3DTrace, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(ZORVO_SAMPLE_PHYSICS3D_TRACE_FIELDS)

    void FixedUpdate();
};
} // namespace ZorvoSample

// Makes the sample script known to the managed runtime, with the script calls it makes. Called by
// the player program before the engine starts.
void RegisterSampleScripts();
