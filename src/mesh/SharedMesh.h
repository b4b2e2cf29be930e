#pragma once

#include <memory>
#include <utility>

#include "mesh/Mesh.h"

namespace kinemor {

// The mesh of one slot of a figure, shared with the appearance snapshots that recorded it. A
// shared mesh is never changed: reading goes through * and ->, and every change goes through
// edit(), which first gives this slot a copy of its own when anyone else still holds the mesh.
// Loading a file into a slot puts a new mesh in (assignment) rather than reading over the old
// one, so a snapshot keeps the mesh it recorded, textures included. A slot always holds a mesh;
// an empty slot holds one that is not loaded.
class SharedMesh {
  public:
    SharedMesh() : mesh_(std::make_shared<Mesh>()) {}
    explicit SharedMesh(Mesh&& mesh) : mesh_(std::make_shared<Mesh>(std::move(mesh))) {}

    const Mesh& operator*() const { return *mesh_; }
    const Mesh* operator->() const { return mesh_.get(); }
    const Mesh* get() const { return mesh_.get(); }

    // The mesh to change, copied first while it is shared (the copy shares the texture).
    Mesh& edit() {
        if (mesh_.use_count() > 1)
            mesh_ = std::make_shared<Mesh>(std::as_const(*mesh_));
        return *mesh_;
    }

  private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace kinemor
