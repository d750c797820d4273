#pragma once
// Where the sample content's script lives: the image it is described in, and its class's namespace
// and name. The data writer stores them in the script asset; the player registers the class.

namespace ZorvoSample
{
constexpr const char* kSampleScriptImage = "Assembly-CSharp.dll";
constexpr const char* kSampleScriptNamespace = "ZorvoSample";
constexpr const char* kSampleScriptClass = "QuitAfterSeconds";
// The behaviour that drives the animated object's clips.
constexpr const char* kAnimationScriptClass = "AnimationShowcase";
// The behaviour that drives the sample character's Animator.
constexpr const char* kAnimatorScriptClass = "AnimatorDriver";
// The script of the sample scene's falling box.
constexpr const char* kPhysicsProbeClass = "PhysicsProbe";
// The script of the sample scene's sprite, which the camera picks through its 2D ray.
constexpr const char* kSpritePickerClass = "SpritePicker";
// The script of the 2D demo, which logs the demo's poses.
constexpr const char* kPhysics2DTraceClass = "Physics2DTrace";
// The script of the 3D physics demo, which drives it and logs its places.
constexpr const char* kPhysics3DTraceClass = "Physics3DTrace";
// The navigation demo's behaviour, which gives the agents targets and moves the obstacle.
constexpr const char* kNavigationDriverClass = "NavigationDriver";
// The game's entry behaviour.
constexpr const char* kGameEntryImage = "Assembly-CSharp.dll";
constexpr const char* kGameEntryNamespace = "";
constexpr const char* kGameEntryClass = "GameEntry";
// The sample bundle beside the data, and the file that names a server for it (one address line).
constexpr const char* kSampleBundleFile = "sample.zorvo3d";
constexpr const char* kSampleBundleUrlFile = "sample-bundle-url.txt";
} // namespace ZorvoSample
