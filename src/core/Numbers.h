#pragma once

namespace kinemor {

// The leading numeric part of a text as an int, 0 when there is none, like atoi; values beyond
// the int range are clamped instead of being undefined.
int parseInt(const char* text);

// The leading numeric part of a text as a float, 0 when there is none, like atof; values beyond
// the float range become infinities instead of being undefined.
float parseFloat(const char* text);

}  // namespace kinemor
