#include "Classes/UI/OrientationSupport.h"

#include <cmath>

#include "Platform/iOS/Assert.h"
#include "Platform/iOS/Device.h"
#include "Runtime/Utilities/Log.h"

namespace
{
const double kPi = 3.14159265358979323846;
}

ios::AffineTransform OrientationTransform(int orientation)
{
    switch (orientation)
    {
    case 2: return ios::AffineTransform::Rotation(kPi);
    case 3: return ios::AffineTransform::Rotation(kPi / 2);
    case 4: return ios::AffineTransform::Rotation(-kPi / 2);
    default: return ios::AffineTransform();
    }
}

ios::AffineTransform TransformBetweenOrientations(int from, int to)
{
    return OrientationTransform(from).Invert().Concat(OrientationTransform(to));
}

int OrientationAfterTransform(int orientation, const ios::AffineTransform& transform)
{
    const int rotDeg = static_cast<int>(std::lround(std::atan2(transform.b, transform.a) * 57.29577951308232));
    if (!(rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180))
    {
        ios::AssertionFailure("rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180",
                              "Classes/UI/OrientationSupport", __LINE__);
        return orientation;
    }
    if (rotDeg == 0)
        return orientation;
    if (orientation < 1 || orientation > 4)
    {
        ConsolePrintf("rotation unhandled: %d\n", rotDeg);
        return orientation;
    }
    static const int kAfter90[5] = {0, 3, 4, 2, 1};
    static const int kAfter180[5] = {0, 2, 1, 4, 3};
    static const int kAfterMinus90[5] = {0, 4, 3, 1, 2};
    if (rotDeg == 90)
        return kAfter90[orientation];
    if (rotDeg == -90)
        return kAfterMinus90[orientation];
    return kAfter180[orientation];
}

void ApplySplashOrientation(ios::ViewController* controller, ios::View* view, int target)
{
    if (view == nullptr)
        return;
    const int current = controller != nullptr ? controller->InterfaceOrientation() : 1;
    const ios::AffineTransform t = ios::SystemVersionAtLeast(8, 0) ? TransformBetweenOrientations(current, target)
                                                                   : OrientationTransform(target);
    const ios::AffineTransform m = view->transform.Invert().Concat(t);
    const double w = view->bounds.width, h = view->bounds.height;
    view->transform = t;
    view->bounds = {0, 0, std::fabs(w * m.a + h * m.c), std::fabs(w * m.b + h * m.d)};
}
