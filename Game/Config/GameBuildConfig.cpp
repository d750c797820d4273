#include "Game/Config/GameBuildConfig.h"

#include "Game/Config/BuildSymbols.h"

namespace Game
{
namespace
{
int32_t s_Edition = 0;
int32_t s_BuildKind = 0;
int32_t s_Platform = 13;
bool s_Applied = false;

void EnsureDefaults()
{
    if (!s_Applied)
        GameBuildConfig::ApplyDefaults();
}
} // namespace

void GameBuildConfig::ApplyDefaults()
{
    s_Applied = true;
    ZORVO_IF_TW(SetEditionTW());
    ZORVO_IF_HK(SetEditionHK());
    ZORVO_IF_CN(SetEditionCN());
    ZORVO_IF_TH(SetEditionTH());
    ZORVO_IF_KWD_DEBUG(SetBuildDebug());
    ZORVO_IF_RELEASE(SetBuildRelease());
    ZORVO_IF_QA(SetBuildQA());
    ZORVO_IF_ANDROID(SetPlatformAndroid());
    ZORVO_IF_IOS(SetPlatformIOS());
    ZORVO_IF_STANDALONE(SetPlatformStandalone());
}

int32_t GameBuildConfig::Edition()
{
    EnsureDefaults();
    return s_Edition;
}
int32_t GameBuildConfig::BuildKind()
{
    EnsureDefaults();
    return s_BuildKind;
}
int32_t GameBuildConfig::Platform()
{
    EnsureDefaults();
    return s_Platform;
}

void GameBuildConfig::SetEditionTW() { s_Edition = 1; }
void GameBuildConfig::SetEditionHK() { s_Edition = 2; }
void GameBuildConfig::SetEditionCN() { s_Edition = 4; }
void GameBuildConfig::SetEditionTH() { s_Edition = 5; }
void GameBuildConfig::SetBuildDebug() { s_BuildKind = 1; }
void GameBuildConfig::SetBuildRelease() { s_BuildKind = 3; }
void GameBuildConfig::SetBuildQA() { s_BuildKind = 2; }
void GameBuildConfig::SetPlatformAndroid() { s_Platform = 13; }
void GameBuildConfig::SetPlatformIOS() { s_Platform = 9; }
void GameBuildConfig::SetPlatformStandalone() { s_Platform = 5; }

int32_t GameBuildConfig::RawEdition() { return s_Edition; }
int32_t GameBuildConfig::RawBuildKind() { return s_BuildKind; }
int32_t GameBuildConfig::RawPlatform() { return s_Platform; }

void GameBuildConfig::ResetForTests()
{
    s_Edition = 0;
    s_BuildKind = 0;
    s_Platform = 13;
    s_Applied = false;
}
} // namespace Game
