#include "Game/Chat/Win105View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win105View)

Win105View* Win105View::Find() { return SeamWindowLoaded(105) ? Instance() : nullptr; }
void Win105View::OnDataChanged(int32_t kind) { RecordCall("Win105View", "OnDataChanged", kind); }
void Win105View::SelectTab(int32_t tab)
{
    CurrentTab = tab;
    RecordCall("Win105View", "SelectTab", tab);
}
void Win105View::Refresh() { RecordCall("Win105View", "Refresh"); }
void Win105View::RequestUnknownInfos() { RecordCall("Win105View", "RequestUnknownInfos"); }
void Win105View::RebuildGiftList() { RecordCall("Win105View", "RebuildGiftList"); }
void Win105View::UpdateCollectCounter() { RecordCall("Win105View", "UpdateCollectCounter"); }
void Win105View::ShowDetailPopup(bool show) { RecordCall("Win105View", "ShowDetailPopup", show); }
void Win105View::HideGiftTabBadge() { RecordCall("Win105View", "HideGiftTabBadge"); }
void Win105View::RefreshFriendItems() { RecordCall("Win105View", "RefreshFriendItems"); }
System::Ref<System::String> Win105View::GetProfileInput(int32_t index) const
{
    const System::Ref<System::String>& text = ProfileInputs.at(static_cast<size_t>(index));
    return text ? text : System::String::Empty();
}
void Win105View::SetProfileInput(int32_t index, const System::Ref<System::String>& text)
{
    ProfileInputs.at(static_cast<size_t>(index)) = text;
    RecordCall("Win105View", "SetProfileInput", index, text);
}
void Win105View::OnDialogButton(int32_t value) { RecordCall("Win105View", "OnDialogButton", value); }
} // namespace Game
