#pragma once

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "FuzzInput.h"
#include "skeleton/Skeleton.h"
#include "tools/DemoSkeletons.h"

namespace kinemor::fuzz {

// The demo adult skeleton (29 bones: root, pelvis, spine1.. spine4, neck1, neck2, head, arms,
// hands, legs, feet), loaded once per process, for readers that map bone names onto a skeleton.
inline const Skeleton& demoSkeleton() {
    static const Skeleton skeleton = [] {
        const auto folder = InputFolder::get().path() / "GameData";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        Skeleton s;
        if (!writeDemoSkeletons(folder) || s.loadFile(kAdult, folder / "adult-skeleton.cmx"))
            std::abort();
        return s;
    }();
    return skeleton;
}

}  // namespace kinemor::fuzz
