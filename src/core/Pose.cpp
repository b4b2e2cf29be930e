/*
 * Addresses, edits, blends and serialises one pose: two translations plus one quaternion per
 * joint. Edits and blends both turn joints through slerp, while translations are added or mixed
 * linearly. The text form goes out through TextOutput and comes back line by line through
 * LineTokenizer, so the writer's line order and token counts must stay in step with what the
 * reader checks.
 */
#include "core/Pose.h"

#include <cmath>
#include <initializer_list>

#include "core/Numbers.h"
#include "core/TextOutput.h"

namespace kinemor {

namespace {

constexpr float kDeltaEpsilon = 0.000001f;

bool isJoint(int index) {
    return index >= 0 && index < kJointCount;
}

}  // namespace

// The cast is sound because the object behind this overload is itself non-const; both overloads
// thus share one set of range checks.
float* Pose::component(int kind, int index) {
    return const_cast<float*>(static_cast<const Pose&>(*this).component(kind, index));
}

const float* Pose::component(int kind, int index) const {
    if (kind >= 0 && kind <= 2) {
        if (index < 0 || index > 1)
            return nullptr;
        const Vector3& v = index == 0 ? root : pelvis;
        return kind == 0 ? &v.x : kind == 1 ? &v.y : &v.z;
    }
    if (kind >= 3 && kind <= 6) {
        if (!isJoint(index))
            return nullptr;
        // Kinds run x, y, z, w although the struct stores w first, so the member is picked by
        // name: kind 4 with index 7 gives joints[7].y.
        const Quaternion& q = joints[static_cast<std::size_t>(index)];
        switch (kind) {
            case 3:
                return &q.x;
            case 4:
                return &q.y;
            case 5:
                return &q.z;
            default:
                return &q.w;
        }
    }
    return nullptr;
}

bool Pose::applyDelta(int channel, const Quaternion& delta, float weight) {
    const bool changed = std::fabs(delta.x) > kDeltaEpsilon || std::fabs(delta.y) > kDeltaEpsilon ||
                         std::fabs(delta.z) > kDeltaEpsilon;
    if (isJoint(channel)) {
        Quaternion& joint = joints[static_cast<std::size_t>(channel)];
        // Right-hand product: the delta turns the joint about its own axes.
        joint = multiply(joint, slerp(Quaternion::identity(), delta, weight));
        // Identity has w = 1, so a joint delta counts as none only when w is also within the
        // tolerance of 1; the translation channels ignore w.
        return !changed && std::fabs(1.0f - delta.w) <= kDeltaEpsilon;
    }
    if (channel == kRootChannel || channel == kPelvisChannel) {
        Vector3& v = channel == kRootChannel ? root : pelvis;
        v.x += weight * delta.x;
        v.y += weight * delta.y;
        v.z += weight * delta.z;
        return !changed;
    }
    return true;
}

void Pose::interpolate(const Pose& a, const Pose& b, int t) {
    // With both ends tested first, the division below runs only when a.time < t < b.time, so equal
    // key times never divide by zero. Keys at 10 and 20 with t = 15 give f = 0.5.
    if (t <= a.time) {
        *this = a;
    } else if (t >= b.time) {
        *this = b;
    } else {
        // Widened so that extreme frame numbers cannot overflow the differences.
        const float f = static_cast<float>(static_cast<std::int64_t>(t) - a.time) /
                        static_cast<float>(static_cast<std::int64_t>(b.time) - a.time);
        auto blend = [f](const Vector3& u, const Vector3& v) {
            return Vector3{u.x + f * (v.x - u.x), u.y + f * (v.y - u.y), u.z + f * (v.z - u.z)};
        };
        root = blend(a.root, b.root);
        pelvis = blend(a.pelvis, b.pelvis);
        for (std::size_t i = 0; i < joints.size(); ++i)
            joints[i] = slerp(a.joints[i], b.joints[i], f);
    }
    // Set last because the copies above bring the key's own time along: t = 4 before a key at 10
    // yields that key's posture stamped 4.
    time = t;
}

bool Pose::write(std::FILE* file) const {
    TextOutput out(file);
    write(out);
    return out.flush();
}

void Pose::write(TextOutput& out) const {
    out.text("Time ").integer(time).character('\n');
    for (const Vector3* v : {&root, &pelvis}) {
        out.text("| ").fixed(v->x, 6, 9).character(' ').fixed(v->y, 6, 9).character(' ');
        out.fixed(v->z, 6, 9).text(" |\n");
    }
    for (const Quaternion& q : joints) {
        out.text("| ").fixed(q.x, 6, 9).character(' ').fixed(q.y, 6, 9).character(' ');
        out.fixed(q.z, 6, 9).character(' ').fixed(q.w, 6, 9).text(" |\n");
    }
}

bool Pose::read(ByteSource& source, LineTokenizer& tokenizer) {
    // The first word is not checked: only the line shapes are.
    if (tokenizer.nextLine(source) != 2)
        return false;
    time = parseInt(tokenizer.token(1));
    for (Vector3* v : {&root, &pelvis}) {
        // Five tokens because the bars count too: token 0 is the opening bar and the numbers start
        // at token 1.
        if (tokenizer.nextLine(source) != 5)
            return false;
        v->x = parseFloat(tokenizer.token(1));
        v->y = parseFloat(tokenizer.token(2));
        v->z = parseFloat(tokenizer.token(3));
    }
    for (Quaternion& q : joints) {
        if (tokenizer.nextLine(source) != 6)
            return false;
        q.x = parseFloat(tokenizer.token(1));
        q.y = parseFloat(tokenizer.token(2));
        q.z = parseFloat(tokenizer.token(3));
        q.w = parseFloat(tokenizer.token(4));
    }
    return true;
}

}  // namespace kinemor
