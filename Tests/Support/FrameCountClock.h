#pragma once
// A frame clock for tests whose only moving part is the frame count they set: every time reads 0.

#include "Runtime/ObjectModel/FrameTimeSource.h"

class FrameCountClock : public FrameTimeSource
{
public:
    explicit FrameCountClock(int firstFrame) : frame(firstFrame) {}
    double GetFixedTime() override { return 0.0; }
    double GetFrameTime() override { return 0.0; }
    double GetActiveTime() override { return 0.0; }
    int GetFrameCount() override { return frame; }
    float GetDeltaTime() override { return 0.0f; }
    int frame;
};
