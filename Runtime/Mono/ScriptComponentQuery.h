#pragma once
// Component lookups that take script classes into account.
namespace Zorvo
{
class GameObject;
class Component;
} // namespace Zorvo
class MonoScript;

// For a class other than MonoBehaviour the first component derived from it; for MonoBehaviour the
// first script behaviour whose script class is the script's class or derives from it (none when the
// script is none or has no class).
Zorvo::Component* FindComponentOfClassOrScript(Zorvo::GameObject& gameObject, int classID, MonoScript* script);
