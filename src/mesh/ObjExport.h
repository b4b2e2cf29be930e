#pragma once

#include <filesystem>
#include <string_view>

#include "core/Message.h"

namespace kinemor {

class Mesh;
class TextOutput;
struct CharacterFigure;
struct Pose;

// Writes every loaded mesh of the character, deformed into the pose, as one OBJ file, and next to
// it the companion file (".rev") with the inverse matrices of every bone the meshes use. Meshes
// go in the order right hand, left hand, body, head, props 0..3. The pose is only read: the
// caller passes what the character shows. Both files are written completely or not at all when
// they cannot be created or written ("Failed to open output file"); a bone matrix that cannot be
// inverted ends the export with "Cannot invert a singular matrix", keeping what was written.
Message exportObj(const CharacterFigure& character, const std::filesystem::path& path,
                  const Pose& pose);

// One mesh's part of both files: its bones' inverse matrices (and those of the root) into the
// companion file, its real vertices, normals and texture coordinates, and its faces grouped by
// bone into the OBJ file. vertexBase is the OBJ number of the mesh's first vertex and is moved
// past its vertices.
Message writeMeshObj(Mesh& mesh, TextOutput& obj, TextOutput& rev, const Pose& pose,
                     int& vertexBase, std::string_view label);

}  // namespace kinemor
