#pragma once
// Binding of legacy clip curves to what they animate: a key per distinct (path, class, attribute,
// script), a table of the keys, the resolution of each key against the animated hierarchy into an
// address and a kind, and the writing of a sampled value through a bound curve.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Memory/DynamicArray.h"

class Object;
class Transform;
class TypeTree;

// The key of one animated property.
struct CurveID
{
    std::string path;
    int32_t classID = 0;
    std::string attribute;
    int32_t script = 0; // instance ID of the script, for script fields
    uint32_t hash = 0;

    CurveID() = default;
    CurveID(const std::string& p, int32_t c, const std::string& a, int32_t s, uint32_t h) : path(p), classID(c), attribute(a), script(s), hash(h) {}
    void ComputeHash();
    bool operator==(const CurveID& other) const
    {
        return hash == other.hash && classID == other.classID && script == other.script && path == other.path && attribute == other.attribute;
    }
};

// The ELF hash of a text; 0 and 1 become 2.
uint32_t CurveIDElfHash(const char* text);

// Open addressing with quadratic probing from key to its dense index (first-insertion order).
class CurveIDLookup
{
public:
    CurveIDLookup();
    // Empty with room for 1024 keys.
    void Init();
    // The index of an equal key, or a new index (the number of keys before).
    int InsertNew(const CurveID& key);
    // -1 when absent.
    int Find(const CurveID& key) const;
    int GetCount() const { return int(m_Keys.size()); }
    const CurveID& GetKey(int index) const { return m_Keys[size_t(index)]; }

private:
    void Grow(size_t slots);
    std::vector<int32_t> m_Slots; // -1 empty, otherwise the key index
    std::vector<CurveID> m_Keys;
};

// Kinds of a bound curve (low 4 bits of the kind word).
enum BoundCurveKind
{
    kUnbound = 0,
    kBindTransformPosition = 1,
    kBindTransformRotation = 2,
    kBindTransformScale = 3,
    kBindFloat = 5,
    kBindFloatToBool = 6,
    kBindBlendShape = 7,
    kBindGameObjectActive = 8,
    kBindMaterialPPtr = 9,
    kBindSpritePPtr = 10,
    kBindMaterialFloat = 11,
    kBindMaterialColor = 12,
    kBindMaterialScaleOffset = 13,
};

struct BoundCurve
{
    int32_t targetInstanceID = 0;
    void* targetPtr = nullptr; // the material slot index for the material kinds
    uint32_t targetType = 0;   // the kind word
    int32_t stateMask = 0;     // kept by the animation component
    Object* targetObject = nullptr;

    int Kind() const { return int(targetType & 0xF); }
};

// Animated parts of the top-most transforms.
enum
{
    kAnimatedPosition = 1,
    kAnimatedRotation = 2,
    kAnimatedScale = 8
};

// Type trees by class (script behaviours excepted), generated once per class.
class AnimationTypeTreeCache
{
public:
    ~AnimationTypeTreeCache();
    const TypeTree* Get(Object& object, TypeTree*& uncached);
    void Clear();

private:
    std::map<int, TypeTree*> m_Trees;
};
AnimationTypeTreeCache& GetAnimationTypeTreeCache();

void BindCurves(AnimationTypeTreeCache& cache, const CurveIDLookup& table, Transform& root, dynamic_array<BoundCurve>& bound,
                std::vector<Transform*>& animatedTransforms, int& animatedParts);
// False when the attribute names nothing the object has.
bool BindPropertyByName(AnimationTypeTreeCache& cache, int classID, Object& target, const std::string& attribute, void*& address,
                        uint32_t& kind);
// Writes one sampled value of a kind other than the transform parts; true when written.
bool SetBoundCurveFloatValue(const BoundCurve& curve, float value);
