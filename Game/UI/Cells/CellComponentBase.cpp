#include "Game/UI/Cells/CellComponentBase.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(CellComponentBase, "Assembly-CSharp.dll", "", "CellComponentBase") {}
} // namespace Game
