#pragma once
// Resolution of an animator's generic bindings on the objects below it: fields found through the
// class's (or script's) type tree, once per class, in sorted tables of attribute hashes; custom
// bindings for what is not a plain field; and the reading and writing of bound values.
#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationBinding.h"

class Transform;
namespace animcore
{
struct ValueArray;
}

// Bind results besides class IDs of referenced types.
constexpr int kBindResultBool = 100001;
constexpr int kBindResultFloat = 100002;

enum BoundCurveKindGeneric
{
    kGenericUnbound = 0,
    kGenericFloat = 5,
    kGenericBool = 6,
    kGenericActive = 7,
    kGenericScriptObject = 9,
};

struct ClassBindingEntry
{
    uint32_t attributeHash;
    int32_t offset;
    int32_t kind;
    int32_t classID;
};

struct ClassBindingTable
{
    const void* scriptClass = nullptr;
    int32_t classID = 0;
    std::vector<ClassBindingEntry> entries; // by attribute hash, ascending
};

class GenericAnimationBindingCache
{
public:
    // Null before Create and after Destroy.
    static GenericAnimationBindingCache* Get();
    static void Create();
    static void Destroy();

    // Forwards to the engine's custom-binding registry (one binding per custom type).
    void RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding);
    // The bound curve's target and kind are cleared by the caller; -1 when not bound.
    int BindGeneric(const GenericBinding& binding, Transform& transform, BoundGenericCurve& bound);
    int BindPPtrGeneric(const GenericBinding& binding, Transform& transform, BoundGenericCurve& bound);
    // Script classes may have changed: their tables are rebuilt on next use.
    void ClearScriptTables();
    size_t GetClassTableCount() const;
    size_t GetScriptTableCount() const { return m_ScriptTables.size(); }

private:
    GenericAnimationBindingCache();
    ~GenericAnimationBindingCache();
    int BindCustom(const GenericBinding& binding, Object& target, BoundGenericCurve& bound);
    const ClassBindingTable* ScriptTableFor(Object& behaviour);

    std::vector<ClassBindingTable*> m_ClassTables;
    std::vector<ClassBindingTable*> m_ScriptTables;
    uint32_t m_ActiveHash;
};

float GetGenericCurveFloatValue(const BoundGenericCurve& curve);
// True when the stored value changed.
bool SetGenericCurveFloatValue(const BoundGenericCurve& curve, float value);
int32_t GetGenericCurvePPtrValue(const BoundGenericCurve& curve);
bool SetGenericCurvePPtrValue(const BoundGenericCurve& curve, int32_t instanceID);
// Float value i to curve i; one PostLoad(16) per run of changed curves on one target.
void WriteGenericFloatCurves(const BoundGenericCurve* curves, uint32_t count, const animcore::ValueArray& values);
void WriteGenericPPtrCurves(const BoundGenericCurve* curves, uint32_t count, const animcore::ValueArray& values);
