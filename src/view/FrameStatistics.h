#pragma once

#include <cstdint>
#include <string>

namespace kinemor {

struct RenderTargetDescription;

// The statistics line: frames per second over the last second or more, and the average time per
// frame spent outside frames. Times are milliseconds of a 64-bit count, so nothing overflows in a
// long session. The first measurement starts when the device starts or the line is turned on, not
// at the clock's zero.
class FrameStatistics {
  public:
    // Starts a new measurement at now: no frames, no free time.
    void restart(std::int64_t now);
    // Time spent outside frames since the last frame ended.
    void addFreeTime(std::int64_t milliseconds) { freeTime_ += milliseconds; }
    // One more frame; more than a second after the last update, the rates are computed anew.
    void countFrame(std::int64_t now);

    float framesPerSecond() const { return fps_; }
    std::int64_t averageFree() const { return averageFree_; }

  private:
    std::int64_t frames_ = 0;
    std::int64_t lastUpdate_ = 0;
    float fps_ = 0.0f;
    std::int64_t averageFree_ = 0;
    std::int64_t freeTime_ = 0;
};

// "%7.02f fps [%dx%dx%d]  Free %dms": 30 frames per second read "  30.00 fps [640x480x32]  Free
// 5ms".
std::string statisticsLine(float fps, const RenderTargetDescription& target, std::int64_t free);

}  // namespace kinemor
