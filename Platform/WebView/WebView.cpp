#include "Platform/WebView/WebView.h"

namespace webview
{
namespace
{
bool s_StatusBarHidden = true;
}

void SetStatusBarHidden(bool hidden)
{
    s_StatusBarHidden = hidden;
}

bool IsStatusBarHidden()
{
    return s_StatusBarHidden;
}
}
