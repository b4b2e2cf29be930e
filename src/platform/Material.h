#pragma once

namespace kinemor {

struct ColourValue {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    friend bool operator==(const ColourValue&, const ColourValue&) = default;
};

// Lighting material of one drawn mesh. The defaults are those every mesh starts with: white
// diffuse, ambient and specular light, no emission.
struct Material {
    ColourValue diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    ColourValue ambient{1.0f, 1.0f, 1.0f, 1.0f};
    ColourValue specular{1.0f, 1.0f, 1.0f, 1.0f};
    ColourValue emissive{0.0f, 0.0f, 0.0f, 0.0f};
    float power = 80.0f;

    friend bool operator==(const Material&, const Material&) = default;
};

}  // namespace kinemor
