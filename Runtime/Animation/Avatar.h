#pragma once
// The asset that describes the skeleton an animator drives: one avatar constant blob (skeleton,
// poses, the optional humanoid rig, the root-motion bone) in a chain of blocks of its own, and the
// names behind the blob's hashes. Its users hear when it is loaded again or goes away.
#include "Runtime/Animation/AnimationNameTable.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/TransferFunctionsFwd.h"
#include "Runtime/ObjectModel/UserList.h"
#include "Runtime/Utilities/EngineString.h"

namespace animcore
{
namespace animation
{
struct AvatarConstant;
}
} // namespace animcore

class Avatar : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Avatar, NamedObject, ClassID_Avatar)

    typedef AnimationNameTable TOSMap;

    ~Avatar() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;

    animcore::animation::AvatarConstant* GetAvatarConstant() const { return m_Avatar; }
    bool IsHuman() const;
    TOSMap& GetTOS() { return m_TOS; }
    uint32_t GetAvatarSize() const { return m_AvatarSize; }
    UserList& GetUserList() { return m_Users; }
    // Replaces the blob with a copy of the constant (one block, the stored size its byte size).
    void SetAvatarConstant(animcore::animation::AvatarConstant& constant);

private:
    memory::ChainedAllocator m_Allocator;
    animcore::animation::AvatarConstant* m_Avatar;
    TOSMap m_TOS;
    uint32_t m_AvatarSize;
    UserList m_Users;
};

void RegisterAvatarClass();
