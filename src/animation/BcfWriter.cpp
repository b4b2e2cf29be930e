#include "animation/BcfWriter.h"

#include <bit>

#include "core/SafeFile.h"

namespace kinemor {

void BcfWriter::putInt32(std::vector<std::uint8_t>& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(u >> shift));
}

void BcfWriter::putFloat32(std::vector<std::uint8_t>& out, float v) {
    putInt32(out, std::bit_cast<std::int32_t>(v));
}

void BcfWriter::putString(std::vector<std::uint8_t>& out, const std::string& text) {
    if (text.size() < 255) {
        out.push_back(static_cast<std::uint8_t>(text.size()));
    } else {
        out.push_back(255);
        putInt32(out, static_cast<std::int32_t>(text.size()));
    }
    out.insert(out.end(), text.begin(), text.end());
}

namespace {

void putPairs(std::vector<std::uint8_t>& out,
              const std::vector<std::pair<std::string, std::string>>& pairs) {
    BcfWriter::putInt32(out, static_cast<std::int32_t>(pairs.size()));
    for (const auto& [key, value] : pairs) {
        BcfWriter::putString(out, key);
        BcfWriter::putString(out, value);
    }
}

void putProps(std::vector<std::uint8_t>& out, const BcfProperties& props) {
    BcfWriter::putInt32(out, props.present ? 1 : 0);
    if (props.present)
        putPairs(out, props.pairs);
}

}  // namespace

std::vector<std::uint8_t> BcfWriter::toBytes(const BcfContents& contents) {
    std::vector<std::uint8_t> out;
    putInt32(out, static_cast<std::int32_t>(contents.skeletons.size()));
    for (const BcfSkeleton& skeleton : contents.skeletons) {
        putString(out, skeleton.name);
        putInt32(out, static_cast<std::int32_t>(skeleton.bones.size()));
        for (const BcfBone& bone : skeleton.bones) {
            putString(out, bone.name);
            putString(out, bone.parent);
            putProps(out, bone.props);
            for (float v : bone.translation)
                putFloat32(out, v);
            for (float v : bone.rotation)
                putFloat32(out, v);
            putInt32(out, bone.canTranslate);
            putInt32(out, bone.canRotate);
            putInt32(out, bone.canBlend);
            putInt32(out, bone.canWiggle);
            putFloat32(out, bone.wigglePower);
        }
    }
    putInt32(out, static_cast<std::int32_t>(contents.suits.size()));
    for (const BcfSuit& suit : contents.suits) {
        putString(out, suit.name);
        putInt32(out, suit.type);
        putProps(out, suit.props);
        putInt32(out, static_cast<std::int32_t>(suit.skins.size()));
        for (const BcfSkin& skin : suit.skins) {
            putString(out, skin.bone);
            putString(out, skin.mesh);
            putInt32(out, skin.flags);
            putProps(out, skin.props);
        }
    }
    putInt32(out, static_cast<std::int32_t>(contents.skills.size()));
    for (const BcfSkill& skill : contents.skills) {
        putString(out, skill.name);
        putString(out, skill.animation);
        putInt32(out, 0);  // fields the program does not use
        putFloat32(out, skill.duration);
        putInt32(out, 0);
        putInt32(out, skill.doubleFrames);
        putInt32(out, 0);
        putInt32(out, static_cast<std::int32_t>(skill.motions.size()));
        for (const BcfMotion& motion : skill.motions) {
            putString(out, motion.bone);
            putInt32(out, motion.frames);
            putInt32(out, 0);
            putInt32(out, motion.hasTranslation ? 1 : 0);
            putInt32(out, motion.hasRotation ? 1 : 0);
            putInt32(out, motion.translationOffset);
            putInt32(out, motion.rotationOffset);
            putProps(out, motion.props);
            putInt32(out, motion.hasTimeProperties ? 1 : 0);
            if (motion.hasTimeProperties) {
                putInt32(out, static_cast<std::int32_t>(motion.timeProperties.size()));
                for (const BcfTimeProperty& t : motion.timeProperties) {
                    putInt32(out, t.time);
                    putPairs(out, t.pairs);
                }
            }
        }
    }
    return out;
}

bool BcfWriter::write(const std::filesystem::path& path, const BcfContents& contents) {
    const std::vector<std::uint8_t> bytes = toBytes(contents);
    SafeFile file;
    if (!file.open(path, "wb"))
        return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.file()) != bytes.size()) {
        file.discard();
        return false;
    }
    return file.commit();
}

}  // namespace kinemor
