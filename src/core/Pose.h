#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "core/ByteSource.h"
#include "core/JointNumbering.h"
#include "core/LineTokenizer.h"
#include "core/Quaternion.h"
#include "core/Vector3.h"

namespace kinemor {

class TextOutput;

// The complete posture of one character: where root and pelvis stand and how each joint turns
// relative to its parent. Plain data, copied whole.
struct Pose {
    Vector3 root;
    Vector3 pelvis;
    std::array<Quaternion, kJointCount> joints{};
    // Frame number inside an animation; in a pose library the body type (0, 1, or -1 for any).
    std::int32_t time = 0;

    // One float addressed by component kind (0..2 translation x/y/z of index 0 root or
    // 1 pelvis; 3..6 quaternion x/y/z/w of joint 0..28), see JointNumbering.h; null when out of
    // range.
    float* component(int kind, int index);
    const float* component(int kind, int index) const;

    // Applies an edit delta to one channel (-2 root, -1 pelvis, 0..28 joints) with a weight in
    // 0..1. Returns true when the pose is left as it was.
    bool applyDelta(int channel, const Quaternion& delta, float weight);

    // This pose becomes the pose between keys a and b (a.time <= b.time) at frame t.
    void interpolate(const Pose& a, const Pose& b, int t);

    // The 32-line text form. False when a write fails.
    bool write(std::FILE* file) const;
    void write(TextOutput& out) const;
    // Parses the 32-line text form; false on a malformed line or the end of input (the fields
    // read so far stay).
    bool read(ByteSource& source, LineTokenizer& tokenizer);

    friend bool operator==(const Pose&, const Pose&) = default;
};

}  // namespace kinemor
