#include "Platform/iOS/GameController.h"

#include <algorithm>

#include "Platform/iOS/Device.h"

namespace ios
{
const double kLocationAccuracyKilometer = 1000.0;

namespace
{
std::vector<std::unique_ptr<GameController>> gOwned;
std::vector<GameController*> gControllers;
}

bool GameController::FrameworkAvailable()
{
    return GetDeviceProfile().hasGameControllerFramework;
}

const std::vector<GameController*>& GameController::Controllers()
{
    return gControllers;
}

GameController* GameController::Connect(bool extended)
{
    auto controller = std::make_unique<GameController>();
    if (extended)
        controller->extendedGamepad = std::make_unique<ExtendedGamepad>();
    else
        controller->gamepad = std::make_unique<Gamepad>();
    gControllers.push_back(controller.get());
    gOwned.push_back(std::move(controller));
    return gControllers.back();
}

void GameController::Disconnect(GameController* controller)
{
    std::erase(gControllers, controller);
    std::erase_if(gOwned, [controller](auto& c) { return c.get() == controller; });
}

void GameController::PressPause()
{
    if (controllerPausedHandler)
        controllerPausedHandler(*this);
}

void GameController::Reset()
{
    gControllers.clear();
    gOwned.clear();
}
}
