#pragma once

#include <array>
#include <cstdint>

namespace kinemor {

// One vertex as the device draws it: position, normal and one texture coordinate pair, all
// 32-bit floats in this order (32 bytes, the layout graphics interfaces expect for lit,
// textured triangles).
struct RenderVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float nx = 0.0f;
    float ny = 0.0f;
    float nz = 0.0f;
    float tu = 0.0f;
    float tv = 0.0f;

    friend bool operator==(const RenderVertex&, const RenderVertex&) = default;
};
static_assert(sizeof(RenderVertex) == 32);

// One triangle: three 16-bit indices of drawn vertices, in the order the mesh file gives them.
struct Face {
    std::array<std::uint16_t, 3> index{};

    friend bool operator==(const Face&, const Face&) = default;
};
static_assert(sizeof(Face) == 6);

}  // namespace kinemor
