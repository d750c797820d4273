#pragma once
// The engine and UI types that the game's headers name by reference only (members, parameters,
// field lists), declared once so that a header names them without including their definitions.

namespace ZorvoEngine
{
class AnimationClip;
class Animator;
class AudioClip;
class AudioSource;
class Behaviour;
class BoxCollider;
class Camera;
class CharacterController;
class Collider;
struct Color32;
struct Color;
class Component;
class GameObject;
class GUISkin;
class Light;
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
class Object;
class ParticleSystem;
struct Quaternion;
struct Ray;
struct RaycastHit;
struct Rect;
class RectTransform;
class Renderer;
class RenderTexture;
class RuntimeAnimatorController;
class Shader;
class SkinnedMeshRenderer;
class SocialLoginResult;
class Sprite;
class TextAsset;
class Texture;
class Transform;
struct Vector2;
struct Vector3;
class WWW;
namespace UI
{
class Button;
class ClickEvent;
class Dropdown;
class EventTrigger;
class Graphic;
class GridLayoutGroup;
class Image;
class InputField;
class Mask;
class PointerEventRecord;
class RawImage;
class ScrollRect;
class Selectable;
class Shadow;
class Slider;
class Text;
class Toggle;
} // namespace UI
} // namespace ZorvoEngine
