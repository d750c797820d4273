#include "Runtime/Serialization/TolerantReadTransfer.h"

#include <map>
#include <set>
#include <string>

#include "Runtime/Utilities/Log.h"

// ---- Conversion functions ------------------------------------------------------------------------

namespace
{
typedef std::pair<std::string, std::string> TypePair;
std::map<TypePair, ConversionFunction>& Converters()
{
    static std::map<TypePair, ConversionFunction>* converters = new std::map<TypePair, ConversionFunction>();
    return *converters;
}

template<class From, class To>
bool ConvertNumber(void* data, TolerantReadTransfer& transfer)
{
    From value;
    transfer.ReadStored(value, transfer.GetCurrentPosition());
    if constexpr (std::is_same_v<To, bool>)
        *static_cast<uint8_t*>(data) = value != 0 ? 1 : 0;
    else
        *static_cast<To*>(data) = To(value);
    return true;
}

template<class From>
void RegisterIntegerTargets(const char* storedType)
{
    RegisterConverter(storedType, "UInt64", &ConvertNumber<From, uint64_t>);
    RegisterConverter(storedType, "SInt64", &ConvertNumber<From, int64_t>);
    RegisterConverter(storedType, "int", &ConvertNumber<From, int32_t>);
    RegisterConverter(storedType, "unsigned int", &ConvertNumber<From, uint32_t>);
    RegisterConverter(storedType, "UInt16", &ConvertNumber<From, uint16_t>);
    RegisterConverter(storedType, "SInt16", &ConvertNumber<From, int16_t>);
    RegisterConverter(storedType, "UInt8", &ConvertNumber<From, uint8_t>);
    RegisterConverter(storedType, "SInt8", &ConvertNumber<From, int8_t>);
    RegisterConverter(storedType, "bool", &ConvertNumber<From, bool>);
}
} // namespace

void RegisterConverter(const char* storedType, const char* requestedType, ConversionFunction function)
{
    Converters()[TypePair(storedType, requestedType)] = function;
}

ConversionFunction FindConverter(const char* storedType, const char* requestedType)
{
    auto it = Converters().find(TypePair(storedType, requestedType));
    return it != Converters().end() ? it->second : nullptr;
}

void ClearConverters() { Converters().clear(); }

void RegisterBuiltinConverters()
{
    RegisterConverter("float", "double", &ConvertNumber<float, double>);
    RegisterConverter("double", "float", &ConvertNumber<double, float>);
    RegisterConverter("int", "float", &ConvertNumber<int32_t, float>);
    RegisterIntegerTargets<uint64_t>("UInt64");
    RegisterIntegerTargets<int32_t>("int");
    RegisterIntegerTargets<uint32_t>("unsigned int");
    RegisterIntegerTargets<uint16_t>("UInt16");
    RegisterIntegerTargets<int16_t>("SInt16");
    RegisterIntegerTargets<uint8_t>("UInt8");
    RegisterIntegerTargets<int8_t>("SInt8");
    RegisterIntegerTargets<uint8_t>("bool"); // a stored bool byte is taken as it is
}

// ---- Renamed fields ------------------------------------------------------------------------------

struct RenamedFieldRegistry::Impl
{
    std::map<TypePair, std::set<std::string>> renames;
};

RenamedFieldRegistry::RenamedFieldRegistry() : m_Impl(new Impl()) {}
RenamedFieldRegistry::~RenamedFieldRegistry() { delete m_Impl; }

void RenamedFieldRegistry::Register(const char* typeName, const char* oldName, const char* newName)
{
    m_Impl->renames[TypePair(typeName, newName)].insert(oldName);
}

bool RenamedFieldRegistry::IsOldName(const char* typeName, const char* newName, const char* oldName) const
{
    auto it = m_Impl->renames.find(TypePair(typeName != nullptr ? typeName : "", newName));
    return it != m_Impl->renames.end() && it->second.count(oldName) != 0;
}

bool RenamedFieldRegistry::HasEntry(const char* typeName, const char* newName) const
{
    return m_Impl->renames.count(TypePair(typeName, newName)) != 0;
}

RenamedFieldRegistry& GetRenamedFieldRegistry()
{
    static RenamedFieldRegistry* registry = [] {
        RenamedFieldRegistry* r = new RenamedFieldRegistry();
        static const char* const kRenames[][3] = {
            {"Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible"},
            {"Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics"},
            {"AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings"},
            {"AnimationClip", "m_UseCompression", "m_Compressed"},
            {"AreaEffector2D", "m_ForceDirection", "m_ForceAngle"},
            {"AvatarConstant", "m_Skeleton", "m_AvatarSkeleton"},
            {"Camera", "is ortho graphic", "orthographic"},
            {"ControllerConstant", "m_HumanLayerCount", "m_LayerCount"},
            {"GUISkin", "customStyles", "m_CustomStyles"},
            {"Joint2D", "m_CollideConnected", "m_EnableCollision"},
            {"Light", "m_IndirectIntensity", "m_BounceIntensity"},
            {"LineRenderer", "m_WorldSpace", "m_UseWorldSpace"},
            {"MeshFilter", "m_LodMesh", "m_Mesh"},
            {"MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier"},
            {"PhysicMaterial", "bouncyness", "bounciness"},
            {"Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks"},
            {"PhysicsManager", "m_BounceTreshold", "m_BounceThreshold"},
            {"PlatformEffector2D", "m_OneWay", "m_UseOneWay"},
            {"PlatformEffector2D", "m_SideAngleVariance", "m_SideArc"},
            {"PlatformEffector2D", "m_SideBounce", "m_UseSideBounce"},
            {"PlatformEffector2D", "m_SideFriction", "m_UseSideFriction"},
            {"PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb"},
            {"PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb"},
            {"PlayerSettings", "enableHWStatistics", "submitAnalytics"},
            {"PlayerSettings", "firstStreamedLevelWithResources", "firstStreamedSceneWithResources"},
            {"PlayerSettings", "iPhoneBundleIdentifier", "bundleIdentifier"},
            {"PlayerSettings", "iPhoneBundleVersion", "bundleVersion"},
            {"PolygonCollider2D", "m_Poly", "m_Points"},
            {"Projector", "m_IsOrthoGraphic", "m_Orthographic"},
            {"Projector", "m_OrthoGraphicSize", "m_OrthographicSize"},
            {"RectTransform", "m_Position", "m_AnchoredPosition"},
            {"RenderSettings", "m_Ambient", "m_AmbientLight"},
            {"RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity"},
            {"SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen"},
            {"SkinnedMeshRenderer", "m_LodMesh", "m_Mesh"},
            {"StateConstant", "m_ID", "m_PathID"},
            {"TerrainCollider", "m_CreateTreeColliders", "m_EnableTreeColliders"},
        };
        for (const auto& rename : kRenames)
            r->Register(rename[0], rename[1], rename[2]);
        return r;
    }();
    return *registry;
}

void RegisterRenamedField(const char* typeName, const char* oldName, const char* newName)
{
    GetRenamedFieldRegistry().Register(typeName, oldName, newName);
}

// ---- TolerantReadTransfer ------------------------------------------------------------------------

TolerantReadTransfer::TolerantReadTransfer()
    : m_Flags(0), m_MemLabel(kMemSerialization), m_Start(0), m_ByteSize(0), m_Fields(kMemTempAlloc), m_Arrays(kMemTempAlloc),
      m_DidReadLastField(false), m_OwnRenames(nullptr), m_TypelessPosition(0)
{
    m_Fields.reserve(64);
    m_Arrays.reserve(64);
}

const char* TolerantReadTransfer::ArrayName() { return GetCommonStringBlock() + 49; }
const char* TolerantReadTransfer::DataName() { return GetCommonStringBlock() + 106; }

void TolerantReadTransfer::SetupRead(TypeTreeIterator storedRoot, size_t start, size_t byteSize, uint32_t flags, MemLabelIdentifier label)
{
    m_Root = storedRoot;
    m_Start = start;
    m_ByteSize = byteSize;
    m_Flags = flags;
    m_MemLabel = label;
    m_Fields.clear();
    m_Arrays.clear();
}

TypeTreeIterator TolerantReadTransfer::GetCurrentStoredNode() const
{
    return m_Fields.empty() ? TypeTreeIterator() : m_Fields.back().node;
}

size_t TolerantReadTransfer::GetCurrentPosition() const
{
    return m_Fields.empty() ? m_Start : m_Fields.back().position;
}

size_t TolerantReadTransfer::SkipStoredField(TypeTreeIterator node, size_t position)
{
    if (node.IsNull() || m_Cache.IsOutOfBounds())
        return position;
    const TypeTreeNode& n = node.GetNode();
    if (n.m_ByteSize != -1 && !(n.m_MetaFlag & kAnyChildUsesAlignBytesFlag))
        position += size_t(uint32_t(n.m_ByteSize));
    else if (n.m_IsArray)
    {
        int32_t count = 0;
        ReadStored(count, position);
        position += 4;
        TypeTreeIterator element = node.FirstChild().Next();
        size_t end = DataEnd();
        if (count < 0 || position > end || (count > 0 && element.IsNull()))
        {
            m_Cache.ReportCorruption();
            return end;
        }
        const TypeTreeNode& e = element.IsNull() ? n : element.GetNode();
        if (count > 0 && IsFixedSize(e))
        {
            uint64_t bytes = uint64_t(count) * uint64_t(uint32_t(e.m_ByteSize));
            if (bytes > end - position)
            {
                m_Cache.ReportCorruption();
                return end;
            }
            position += size_t(bytes);
        }
        else
        {
            for (int32_t i = 0; i < count; ++i)
            {
                size_t before = position;
                position = SkipStoredField(element, position);
                if (m_Cache.IsOutOfBounds())
                    return end;
                if (position > end)
                {
                    m_Cache.ReportCorruption();
                    return end;
                }
                if (position == before)
                    break; // elements of no size: the rest are empty as well
            }
        }
    }
    else
    {
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next())
            position = SkipStoredField(child, position);
    }
    if (n.m_MetaFlag & kAlignBytesFlag)
        position = (position + 3) & ~size_t(3);
    return position;
}

bool TolerantReadTransfer::MatchesName(const FieldFrame& frame, TypeTreeIterator child, const char* name, bool renames) const
{
    const char* stored = child.Name();
    if (std::strcmp(stored, name) == 0)
        return true;
    if (!renames)
        return false;
    const char* typeName = frame.requestedType != nullptr ? frame.requestedType : "";
    if (m_OwnRenames != nullptr && m_OwnRenames->IsOldName(typeName, name, stored))
        return true;
    return GetRenamedFieldRegistry().IsOldName(typeName, name, stored);
}

int TolerantReadTransfer::BeginField(const char* name, const char* typeName, ConversionFunction* converter, bool matchAnyType)
{
    if (converter != nullptr)
        *converter = nullptr;
    m_DidReadLastField = false;

    if (m_Fields.empty())
    {
        if (m_Root.IsNull())
            return kNotFound;
        if (std::strcmp(name, m_Root.Name()) != 0)
            LogMessage("name != m_OldBaseType.Name ()", 0, __FILE__, __LINE__, kModeError, 0);
        m_Fields.push_back(FieldFrame{m_Root, typeName, m_Start, 1, m_Root.FirstChild(), m_Start});
        return kFoundDescend;
    }

    FieldFrame& frame = m_Fields.back();
    TypeTreeIterator match;
    size_t position = 0;
    // In stored order the field is found after stepping over only the removed ones.
    {
        size_t p = frame.resumePosition;
        for (TypeTreeIterator it = frame.resume; !it.IsNull(); it = it.Next())
        {
            if (MatchesName(frame, it, name, false))
            {
                match = it;
                position = p;
                break;
            }
            p = SkipStoredField(it, p);
        }
    }
    if (match.IsNull())
    {
        size_t p = frame.position;
        for (TypeTreeIterator it = frame.node.FirstChild(); !it.IsNull(); it = it.Next())
        {
            if (MatchesName(frame, it, name, true))
            {
                match = it;
                position = p;
                break;
            }
            p = SkipStoredField(it, p);
        }
    }
    if (match.IsNull())
        return kNotFound;
    frame.resume = match;
    frame.resumePosition = position;

    if (frame.node.IsArray() && match != frame.node.FirstChild() && !m_Arrays.empty())
    {
        ArrayFrame& array = m_Arrays.back();
        int32_t e = array.nextIndex;
        const TypeTreeNode& element = match.GetNode();
        if (IsFixedSize(element))
            position = position + size_t(e) * size_t(uint32_t(element.m_ByteSize));
        else
        {
            int32_t index = 0;
            size_t p = position;
            if (array.cachedIndex <= e && array.cachedPosition >= 0)
            {
                index = array.cachedIndex;
                p = size_t(array.cachedPosition);
            }
            for (; index < e && !m_Cache.IsOutOfBounds(); ++index)
                p = SkipStoredField(match, p);
            array.cachedIndex = e;
            array.cachedPosition = int64_t(p);
            position = p;
        }
        array.nextIndex++;
    }

    m_Fields.push_back(FieldFrame{match, typeName, position, 1, match.FirstChild(), position});
    if (matchAnyType || std::strcmp(match.Type(), typeName) == 0)
        return IsFixedSize(match.GetNode()) ? kFoundFixedSize : kFoundDescend;
    if (converter != nullptr)
        *converter = FindConverter(match.Type(), typeName);
    return kFoundOtherType;
}

bool TolerantReadTransfer::StoredLayoutMatches(TypeTreeIterator stored, TypeTreeIterator requested, uint32_t layout)
{
    const TypeTree* tree = stored.GetTree();
    if (tree == nullptr)
        return false;
    const int known = tree->FindLayoutMatch(stored.GetIndex(), layout);
    if (known >= 0)
        return known == 1;
    const bool equal = TypeTreeLayoutIsEqual(stored, requested);
    tree->RememberLayoutMatch(stored.GetIndex(), layout, equal);
    return equal;
}

void TolerantReadTransfer::ContinueAfterWholeField(size_t end)
{
    FieldFrame& self = m_Fields.back();
    if (self.node.MetaFlags() & kAlignBytesFlag)
        end = (end + 3) & ~size_t(3);
    if (m_Fields.size() < 2)
        return;
    FieldFrame& parent = m_Fields[m_Fields.size() - 2];
    if (parent.node.IsArray())
    {
        // The next element starts where this one ended.
        if (!m_Arrays.empty())
        {
            ArrayFrame& array = m_Arrays.back();
            array.cachedIndex = array.nextIndex;
            array.cachedPosition = int64_t(end);
        }
        return;
    }
    parent.resume = self.node.Next();
    parent.resumePosition = end;
}

void TolerantReadTransfer::EndField()
{
    if (!m_Fields.empty())
        m_Fields.pop_back();
    m_DidReadLastField = true;
}

int TolerantReadTransfer::BeginArray(const char* name, const char* typeName, int32_t& size)
{
    if (BeginField(name, typeName, nullptr, false) == kNotFound)
        return 0;
    TypeTreeIterator arrayNode = m_Fields.back().node;
    ConversionFunction converter = nullptr;
    int result = BeginField(GetCommonStringBlock() + 795, CommonString::gLiteral_int, &converter, false);
    if (result != kNotFound)
    {
        if (result == kFoundOtherType)
        {
            if (converter != nullptr)
                converter(&size, *this);
        }
        else
            ReadStored(size, GetCurrentPosition());
        size_t dataPosition = GetCurrentPosition() + 4;
        EndField();
        // A count that cannot fit in the bytes that remain is corrupt data.
        TypeTreeIterator element = arrayNode.FirstChild().Next();
        size_t minimum = 1;
        if (!element.IsNull() && IsFixedSize(element.GetNode()) && element.ByteSize() > 1)
            minimum = size_t(element.ByteSize());
        size_t end = DataEnd();
        if (size < 0 || dataPosition > end || uint64_t(size) * minimum > end - dataPosition)
        {
            if (size != 0)
                m_Cache.ReportCorruption();
            size = 0;
        }
        m_TypelessPosition = dataPosition;
    }
    m_Arrays.push_back(ArrayFrame{0, -1, 0x7FFFFFFF});
    return 1;
}

void TolerantReadTransfer::EndArray()
{
    if (!m_Arrays.empty())
        m_Arrays.pop_back();
    EndField();
}

void TolerantReadTransfer::SetVersion(int version)
{
    if (!m_Fields.empty())
        m_Fields.back().version = version;
}

bool TolerantReadTransfer::IsCurrentVersion() const
{
    return m_Fields.empty() || m_Fields.back().node.GetNode().m_Version == m_Fields.back().version;
}

bool TolerantReadTransfer::IsVersion(int version) const
{
    return !m_Fields.empty() && m_Fields.back().node.GetNode().m_Version == version;
}

bool TolerantReadTransfer::IsOldVersion(int version) const
{
    return !m_Fields.empty() && m_Fields.back().node.GetNode().m_Version <= version;
}

void TolerantReadTransfer::SetCurrentTypeName(const char* typeName)
{
    if (!m_Fields.empty())
        m_Fields.back().requestedType = typeName;
}

void TolerantReadTransfer::TransferTypelessData(uint32_t& size, const char* name, uint32_t)
{
    int32_t count = 0;
    if (BeginArray(name, GetCommonStringBlock() + 894, count))
    {
        EndArray();
        size = uint32_t(count);
        return;
    }
    size = 0;
}

void TolerantReadTransfer::TransferTypelessDataBody(uint32_t size, void* buffer)
{
    if (size == 0 || buffer == nullptr)
        return;
    m_Cache.ReadAtSlow(buffer, m_TypelessPosition, size);
}

void TolerantReadTransfer::TransferPPtr(int32_t& instanceID)
{
    if (m_Flags & kReadWriteFromSerializedFile)
    {
        int32_t fileID = 0;
        int64_t pathID = 0;
        Transfer(fileID, "m_FileID");
        Transfer(pathID, "m_PathID");
        instanceID = ConvertFilePathIDToInstanceID(fileID, pathID);
    }
    else
    {
        int64_t pathID = 0;
        Transfer(instanceID, "m_FileID");
        Transfer(pathID, "m_PathID");
    }
}
