#pragma once

#include <optional>
#include <string_view>

namespace kinemor {

// Loaders, savers and converters report failure with one of the program's constant message
// texts and success with no message. They never throw.
using Message = std::optional<std::string_view>;

}  // namespace kinemor
