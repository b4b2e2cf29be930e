#pragma once

#include <string>
#include <vector>

#include "core/Vector3.h"

namespace kinemor {

class Mesh;
class Skeleton;

// One cross-section of a tube: an ellipse around `centre` in the plane of the tube's two side
// axes. The ring's vertices follow `bone`; with a blend bone they are also copied as blend
// vertices of that bone, mixed in with `blendWeight`, so the surface bends smoothly at a joint.
struct Ring {
    Vector3 centre;
    float radiusU = 0.0f;
    float radiusW = 0.0f;
    float v = 0.0f;
    int bone = 0;
    int blendBone = -1;
    float blendWeight = 0.0f;
};

// Collects a mesh in figure space (the rest pose, where every bone's rotation is the identity)
// and turns it into a loaded Mesh whose positions lie in the space of their bones.
class MeshBuilder {
  public:
    int addVertex(const Vector3& position, const Vector3& normal, float u, float v, int bone);
    void addBlend(int vertex, int bone, float weight);
    // A triangle facing away from `outside`'s opposite: its corners are ordered so that the
    // face's winding normal points along `outward`.
    void addTriangle(int a, int b, int c, const Vector3& outward);

    // A closed-around tube through the rings; u runs from u0 to u1 around it. Side axes: the
    // ring point at angle t is centre - sin(t) * radiusU * axisU - cos(t) * radiusW * axisW,
    // so u halfway between u0 and u1 lies on +axisW. Caps close the first or last ring.
    void tube(const std::vector<Ring>& rings, const Vector3& axisU, const Vector3& axisW, float u0,
              float u1, int segments, bool capFirst, bool capLast);

    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // Fills the mesh: bindings ordered by bone, real vertices grouped by binding, then the blend
    // vertices likewise; boneOrigins holds every bone's position in figure space. False when
    // the mesh would exceed what a mesh file can hold.
    bool build(Mesh& mesh, const Skeleton& skeleton, const std::vector<Vector3>& boneOrigins,
               const std::string& skinName, const std::string& textureName) const;

  private:
    struct Vertex {
        Vector3 position;
        Vector3 normal;
        float u, v;
        int bone;
    };
    struct Blend {
        int vertex;
        int bone;
        float weight;
    };
    std::vector<Vertex> vertices_;
    std::vector<Blend> blends_;
    std::vector<int> triangles_;
};

}  // namespace kinemor
