#pragma once

namespace kinemor::gl {

// Lit, textured triangles. Matrices arrive row-major for row vectors; read as column-major they
// are the transposes, so projection * view * p is the same product. The depth of 0..1 is folded
// into OpenGL's -1..1. Lighting per vertex in world space: emissive + ambient x material ambient
// + for each light that is on, its diffuse x material diffuse x max(0, N . -direction), clamped,
// then multiplied by the texture.
inline constexpr const char* kLitVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
uniform mat4 projection;
uniform mat4 view;
uniform vec3 ambientLight;
uniform vec3 materialDiffuse;
uniform vec3 materialAmbient;
uniform vec3 materialEmissive;
uniform vec3 lightDirection[3];
uniform vec3 lightDiffuse[3];
uniform int lightOn[3];
out vec3 litColour;
out vec2 texCoord;
void main() {
    vec4 p = projection * (view * vec4(position, 1.0));
    p.z = 2.0 * p.z - p.w;
    gl_Position = p;
    vec3 c = materialEmissive + ambientLight * materialAmbient;
    for (int i = 0; i < 3; ++i) {
        if (lightOn[i] != 0)
            c += lightDiffuse[i] * materialDiffuse * max(0.0, dot(normal, -lightDirection[i]));
    }
    litColour = clamp(c, 0.0, 1.0);
    texCoord = uv;
}
)";

inline constexpr const char* kLitFragmentShader = R"(#version 330 core
in vec3 litColour;
in vec2 texCoord;
uniform sampler2D stage0;
uniform int textured;
out vec4 fragColour;
void main() {
    vec3 c = litColour;
    if (textured != 0)
        c *= texture(stage0, texCoord).rgb;
    fragColour = vec4(c, 1.0);
}
)";

// A textured rectangle in normalised device coordinates (backdrop, texts).
inline constexpr const char* kQuadVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
out vec2 texCoord;
void main() {
    gl_Position = vec4(position, 0.0, 1.0);
    texCoord = uv;
}
)";

inline constexpr const char* kQuadFragmentShader = R"(#version 330 core
in vec2 texCoord;
uniform sampler2D picture;
out vec4 fragColour;
void main() {
    fragColour = texture(picture, texCoord);
}
)";

}  // namespace kinemor::gl
