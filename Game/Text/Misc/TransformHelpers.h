#pragma once
// Scene-object helpers of the game's utility class: one axis of a transform's position, scale or
// rotation set while keeping the other two, local transforms copied and reset, and name paths of
// scene objects for logs and lookups. The objects are expected to be live.

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
namespace TransformHelpers
{
using TransformRef = System::Ref<ZorvoEngine::Transform>;
void SetLocalX(const TransformRef& t, float value);
void SetLocalY(const TransformRef& t, float value);
void SetLocalZ(const TransformRef& t, float value);
void SetLocalScaleX(const TransformRef& t, float value);
void SetLocalScaleY(const TransformRef& t, float value);
void SetLocalScaleZ(const TransformRef& t, float value);
// The local rotation becomes the rotation of the local Euler angles with one angle replaced.
void SetLocalEulerX(const TransformRef& t, float degrees);
void SetLocalEulerY(const TransformRef& t, float degrees);
void SetLocalEulerZ(const TransformRef& t, float degrees);
void SetPositionX(const TransformRef& t, float value);
void SetPositionY(const TransformRef& t, float value);
void SetPositionZ(const TransformRef& t, float value);
void SetLocalEuler(const System::Ref<ZorvoEngine::Component>& component, float x, float y, float z);
// Local position 0, local Euler angles 0, local scale 1, in that order.
void ResetLocalTransform(const TransformRef& t);
// Axis by axis: local position, local scale, local Euler angles of the source's transform.
void CopyLocalTransform(const TransformRef& target, const System::Ref<ZorvoEngine::Component>& source);
inline constexpr const char16_t* kPathSeparator = u"/";
// The name, after the parent's name when there is a parent.
System::Ref<System::String> GetParentAndName(const System::Ref<ZorvoEngine::GameObject>& object);
// The names from the root down to the object.
System::Ref<System::String> GetObjectPath(const System::Ref<ZorvoEngine::GameObject>& object);
// The object's layer, then each child's tree in turn (a missing object: nothing).
void SetLayerRecursive(const System::Ref<ZorvoEngine::GameObject>& object, int32_t layer);
// The same for the children's trees only.
void SetLayerOfChildren(const System::Ref<ZorvoEngine::GameObject>& object, int32_t layer);
// The trees of the transform's children (the transform must be alive).
void SetLayerOfChildren(const TransformRef& transform, int32_t layer);
// Every child's tree to the layer named kFixedLayerName.
inline constexpr const char* kFixedLayerName = "UIModel";
void SetChildrenToFixedLayer(const System::Ref<ZorvoEngine::GameObject>& object);
// A copy beside the source: its parent (world position not kept), local position and scale, layer
// and, when given, the name.
System::Ref<ZorvoEngine::GameObject> CloneBeside(const System::Ref<ZorvoEngine::GameObject>& source,
                                                 const System::Ref<System::String>& name);
// The first object named kNamedChildName among the transforms of the object and its active
// children, in the engine's order (the object itself first); null when there is none.
inline constexpr const char16_t* kNamedChildName = u"Content";
System::Ref<ZorvoEngine::GameObject> FindNamedChild(const System::Ref<ZorvoEngine::GameObject>& object);
} // namespace TransformHelpers
} // namespace Game
