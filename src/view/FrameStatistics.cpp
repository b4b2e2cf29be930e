/*
 * Sums frames and the idle time between them, and after more than a second turns both into figures
 * that stand until the next update.
 */
#include "view/FrameStatistics.h"

#include <cstdio>

#include "platform/RenderDevice.h"

namespace kinemor {

void FrameStatistics::restart(std::int64_t now) {
    frames_ = 0;
    lastUpdate_ = now;
    fps_ = 0.0f;
    averageFree_ = 0;
    freeTime_ = 0;
}

void FrameStatistics::countFrame(std::int64_t now) {
    ++frames_;
    const std::int64_t elapsed = now - lastUpdate_;
    if (elapsed > 1000) {
        // 31 frames in 1023 ms give about 30.3.
        fps_ = static_cast<float>(static_cast<double>(frames_) * 1000.0 /
                                  static_cast<double>(elapsed));
        lastUpdate_ = now;
        // frames_ was raised above, so it is at least 1 here.
        averageFree_ = freeTime_ / frames_;
        freeTime_ = 0;
        frames_ = 0;
    }
}

std::string statisticsLine(float fps, const RenderTargetDescription& target, std::int64_t free) {
    char line[128];
    std::snprintf(line, sizeof line, "%7.02f fps [%dx%dx%d]  Free %dms", static_cast<double>(fps),
                  target.width, target.height, target.bitsPerPixel, static_cast<int>(free));
    return line;
}

}  // namespace kinemor
