#pragma once
// The clocks of the time manager that the delayed calls and the input axes read. The time manager
// installs itself with SetFrameTimeSource; without one every clock reads 0 and the frame count 0.

class FrameTimeSource
{
public:
    virtual ~FrameTimeSource() = default;
    virtual double GetFixedTime() = 0;  // the fixed-step clock, seconds
    virtual double GetFrameTime() = 0;  // the frame clock, seconds
    virtual double GetActiveTime() = 0; // the time scripts read
    virtual int GetFrameCount() = 0;
    virtual float GetDeltaTime() = 0;   // the last frame's step as scripts see it, seconds
};

void SetFrameTimeSource(FrameTimeSource* source);
FrameTimeSource* GetFrameTimeSource();
