// The lookups through the answer table the build computed; kept apart from the table's
// computation, which the build runs before the table exists.
#include <algorithm>

#include "animation/CfpDeltaTable.h"

namespace kinemor {

std::uint8_t DeltaAnswers::at(int bucket) {
    return DeltaFinder().answer(bucket);
}

int DeltaAnswers::bucketOf(double d) {
    return std::clamp(static_cast<int>((d + kRange) * kBucketsPerUnit), 0, kBuckets - 1);
}

DeltaFinder::DeltaFinder() : answers_(kDeltaAnswerData) {}

int findDelta(float d) {
    return DeltaFinder().find(d);
}

}  // namespace kinemor
