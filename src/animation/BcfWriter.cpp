/*
 * Serialises a BcfContents into the byte layout that BcfReader parses: skeletons, then suits, then
 * skills, each list led by its count. containerFile builds the whole container in one
 * GameFileWriter, and toBytes and write differ only in whether the result is handed back as bytes
 * or saved to a path. The format has no field tags, so the order of the calls is the format, and
 * any change here needs the same change in the reader.
 */
#include "animation/BcfWriter.h"

#include "gamefile/GameFileWriter.h"

namespace kinemor {

namespace {

void putPairs(GameFileWriter& out, const std::vector<std::pair<std::string, std::string>>& pairs) {
    out.writeInt32(static_cast<std::int32_t>(pairs.size()));
    for (const auto& [key, value] : pairs) {
        out.writeString(key);
        out.writeString(value);
    }
}

// Present props with no pairs are written as 1 and then 0, eight bytes; absent props are a single
// 0, and pairs held in such an object are left out.
void putProps(GameFileWriter& out, const BcfProperties& props) {
    out.writeInt32(props.present ? 1 : 0);
    if (props.present)
        putPairs(out, props.pairs);
}

GameFileWriter containerFile(const BcfContents& contents) {
    GameFileWriter out;
    out.writeInt32(static_cast<std::int32_t>(contents.skeletons.size()));
    for (const BcfSkeleton& skeleton : contents.skeletons) {
        out.writeString(skeleton.name);
        out.writeInt32(static_cast<std::int32_t>(skeleton.bones.size()));
        for (const BcfBone& bone : skeleton.bones) {
            out.writeString(bone.name);
            out.writeString(bone.parent);
            putProps(out, bone.props);
            for (float v : bone.translation)
                out.writeFloat32(v);
            for (float v : bone.rotation)
                out.writeFloat32(v);
            // The four bone flags go out as the integers they are, while the motion flags further
            // down are turned into 1 or 0.
            out.writeInt32(bone.canTranslate);
            out.writeInt32(bone.canRotate);
            out.writeInt32(bone.canBlend);
            out.writeInt32(bone.canWiggle);
            out.writeFloat32(bone.wigglePower);
        }
    }
    out.writeInt32(static_cast<std::int32_t>(contents.suits.size()));
    for (const BcfSuit& suit : contents.suits) {
        out.writeString(suit.name);
        out.writeInt32(suit.type);
        putProps(out, suit.props);
        out.writeInt32(static_cast<std::int32_t>(suit.skins.size()));
        for (const BcfSkin& skin : suit.skins) {
            out.writeString(skin.bone);
            out.writeString(skin.mesh);
            out.writeInt32(skin.flags);
            putProps(out, skin.props);
        }
    }
    out.writeInt32(static_cast<std::int32_t>(contents.skills.size()));
    for (const BcfSkill& skill : contents.skills) {
        out.writeString(skill.name);
        out.writeString(skill.animation);
        out.writeInt32(0);  // fields the program does not use
        out.writeFloat32(skill.duration);
        out.writeInt32(0);
        // Twice the frame count, which the reader halves: 60 here means 30 frames.
        out.writeInt32(skill.doubleFrames);
        out.writeInt32(0);
        out.writeInt32(static_cast<std::int32_t>(skill.motions.size()));
        for (const BcfMotion& motion : skill.motions) {
            out.writeString(motion.bone);
            // Written as given, without comparing it to the skill. Reading the skill back by
            // number fails unless this equals doubleFrames / 2.
            out.writeInt32(motion.frames);
            out.writeInt32(0);
            out.writeInt32(motion.hasTranslation ? 1 : 0);
            out.writeInt32(motion.hasRotation ? 1 : 0);
            out.writeInt32(motion.translationOffset);
            out.writeInt32(motion.rotationOffset);
            putProps(out, motion.props);
            out.writeInt32(motion.hasTimeProperties ? 1 : 0);
            // The reader expects a count only after a nonzero flag, so it is written under the
            // same condition; an empty list with the flag set still writes a 0 count.
            if (motion.hasTimeProperties) {
                out.writeInt32(static_cast<std::int32_t>(motion.timeProperties.size()));
                for (const BcfTimeProperty& t : motion.timeProperties) {
                    out.writeInt32(t.time);
                    putPairs(out, t.pairs);
                }
            }
        }
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> BcfWriter::toBytes(const BcfContents& contents) {
    return containerFile(contents).take();
}

// The path comes into play only after the container has been fully built.
bool BcfWriter::write(const std::filesystem::path& path, const BcfContents& contents) {
    return containerFile(contents).save(path);
}

}  // namespace kinemor
