#pragma once

// Builders of mesh files, skeleton files for meshes to bind to, and a scratch folder.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ScratchFolder.h"

namespace kinemor::test {

using ScratchFolder = kinemor::testing::ScratchFolder;

// The content of a mesh file, with optional counts that lie about it (to build damaged files).
struct MeshFile {
    std::string skinName = "skin";
    std::string textureName = "tex";
    std::vector<std::string> bones;
    std::vector<std::array<int, 3>> faces;
    std::vector<std::array<int, 5>> records;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::array<int, 2>> blends;  // vertex, weight in 1/32768
    std::vector<std::array<float, 6>> vertices;
    std::optional<std::int32_t> boneCount, faceCount, recordCount, realCount, blendCount,
        vertexCount;

    std::string skn() const;
    std::vector<unsigned char> bmf() const;
};

// Three bones (root, pelvis, a spine above the pelvis), one face, four real vertices and one
// blend vertex, with binding records.
MeshFile smallMeshFile();

void writeFile(const std::filesystem::path& file, const std::string& text);
void writeFile(const std::filesystem::path& file, const std::vector<unsigned char>& bytes);
std::string readFile(const std::filesystem::path& file);

}  // namespace kinemor::test

namespace kinemor {
class Skeleton;
class Mesh;
}  // namespace kinemor

namespace kinemor::test {

// Writes and loads a skeleton for smallMeshFile(): ROOT at (0, 1, 0); PELVIS above it at
// (0, 0.5, 0); SPINE above the pelvis at (0, 1, 0), turned 90 degrees about z. False when it
// does not load.
bool loadSmallSkeleton(Skeleton& skeleton, const ScratchFolder& folder);

// Compares everything a mesh file defines; the first difference is named in the failure.
::testing::AssertionResult sameMeshContent(const Mesh& a, const Mesh& b, float tolerance = 0.0f);

}  // namespace kinemor::test
