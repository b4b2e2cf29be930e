// skills, frames, to-kfd and to-skill: listing, printing and converting game skills and
// keyframe files.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "animation/BcfReader.h"
#include "animation/KeyframeAnimation.h"
#include "animation/KeyframeFile.h"
#include "animation/SkillConversion.h"
#include "animation/SkillReader.h"
#include "animation/SkillWriter.h"
#include "cli/Batch.h"
#include "cli/CommandGroups.h"
#include "cli/SkillFiles.h"
#include "core/TextOutput.h"
#include "gamefile/GameFileKind.h"
#include "skeleton/PoseLibrary.h"

namespace kinemor::cli {

namespace {

// Binary mode keeps the bytes untranslated. A file that cannot be opened yields an empty vector,
// just as an empty file does, so the caller gets no separate error.
std::vector<std::uint8_t> fileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A text skill is read in full to learn its one name and frame count; a container is listed
// through BcfReader, without loading skeletons or building an animation.
int listSkills(CliContext& context, const std::string& file) {
    if (isTextSkill(file)) {
        if (!context.loadSkeletons())
            return kFailure;
        KeyframeAnimation animation;
        if (const Message m = readSkillFile(animation, context, file, 0))
            return CliContext::fail(*m);
        std::printf("0\t%d\t%.*s\n", animation.forwardFrames(),
                    static_cast<int>(animation.names().name(0).size()),
                    animation.names().name(0).data());
        return kSuccess;
    }
    BcfReader reader;
    // A failure is held back so that the names the reader does hold are still printed; it decides
    // the exit code only after the loop.
    const Message listed = reader.listSkills(file);
    const std::vector<std::string>& names = reader.names();
    // The listing counts the frames of the first ten skills only; the others are read one by
    // one from the bytes already in memory.
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < names.size(); ++i) {
        int frames = 0;
        if (i < static_cast<std::size_t>(BcfReader::kListedFrameCounts)) {
            // Counts sit one place after their names: skill 0 reads entry 1, and skill 9, the last
            // of the ten listed, reads entry 10.
            frames = reader.frames()[i + 1];
        } else {
            // Read at the first skill past the listed counts and kept for the later ones, so a
            // container of ten skills or fewer is not read again here.
            if (bytes.empty())
                bytes = fileBytes(file);
            // A damaged skill still shows the frame count read before the damage.
            BcfSkill skill;
            readBcfSkill(bytes, static_cast<int>(i), skill);
            // doubleFrames is twice the frame count, so 48 prints as 24.
            frames = skill.doubleFrames / 2;
        }
        std::printf("%zu\t%d\t%s\n", i, frames, names[i].c_str());
    }
    return CliContext::result(listed);
}

struct FramesOptions {
    std::string file;
    int skill = 0;
};

int printFrames(CliContext& context, const FramesOptions& o) {
    if (!context.loadSkeletons())
        return kFailure;
    KeyframeAnimation animation;
    if (const Message m = readSkillFile(animation, context, o.file, o.skill))
        return CliContext::fail(*m);
    TextOutput out(stdout);
    out.text("Frames ").integer(animation.forwardFrames()).character(' ');
    out.integer(animation.totalFrames()).character('\n');
    for (int i = 0; i < animation.poses().size(); ++i) {
        // The pose is copied so that stamping the frame index as its time leaves the animation's
        // own pose as it was read.
        Pose pose = *animation.poses().get(i);
        pose.time = i;
        pose.write(out);
    }
    // The exit code follows the flush, so a run whose flush fails does not count as a success.
    return out.flush() ? kSuccess : kFailure;
}

struct ToKfdOptions {
    BatchOptions batch;
    int skill = 0;
    int samples = 0;  // 0: one key per frame
};

// Each item gets an animation of its own, so nothing read for one input carries over to the next.
// The same skill index applies to every input.
Message toKfd(const CliContext& context, const ToKfdOptions& o, const BatchItem& item) {
    KeyframeAnimation animation;
    if (const Message m = readSkillFile(animation, context, item.input, o.skill))
        return m;
    // Worked out after the read because the default depends on the pose count: 30 poses ask for 30
    // samples, while --samples 10 asks for 10.
    const int samples = o.samples > 0 ? o.samples : animation.poses().size();
    return KeyframeFile::save(animation, item.output, samples);
}

struct ToSkillOptions {
    BatchOptions batch;
    int skill = 0;
    std::string library;
};

// Why the --library file does not load, when a keyframe input needs it.
Message libraryFailure(const ToSkillOptions& o, const std::vector<BatchItem>& items) {
    if (o.library.empty())
        return std::nullopt;
    for (const BatchItem& item : items) {
        // One trial load into a temporary answers for the whole batch, since every keyframe input
        // uses the same library; toSkill loads it again for its own use.
        if (animationFileKind(item.input) == AnimationFileKind::KeyframeFile)
            return PoseLibrary().load(o.library);
    }
    // With skill inputs alone the library is never opened, so a bad path does not stop the batch.
    return std::nullopt;
}

// Two routes fill the animation and meet at writeSkill: a keyframe file first needs a library, a
// skeleton and a conversion, while a skill needs only readSkillFile.
Message toSkill(const CliContext& context, const ToSkillOptions& o, const BatchItem& item) {
    KeyframeAnimation animation;
    if (animationFileKind(item.input) == AnimationFileKind::KeyframeFile) {
        PoseLibrary library;
        if (o.library.empty()) {
            library.resetToDefaults(context.skeleton(kAdult), context.skeleton(kChild));
        } else if (const Message m = library.load(o.library)) {
            return m;
        }
        animation.setSkeleton(&context.bodySkeleton());
        if (const Message m = KeyframeFile::load(animation, library, item.input))
            return m;
        // Keys may lie several frames apart, so they are expanded to one pose per frame before
        // writeSkill sees them.
        if (const Message m = convertToPerFrame(animation))
            return m;
    } else if (const Message m = readSkillFile(animation, context, item.input, o.skill)) {
        return m;
    }
    return writeSkill(animation, item.output);
}

}  // namespace

// Parsing does none of the reading or writing of skills: each callback stores a closure in run for
// the caller to invoke afterwards. Both context and run are captured by reference, so they must
// outlive those uses.
void addSkillCommands(CLI::App& app, CliContext& context, Command& run) {
    {
        // CLI11 fills the string by reference after this function has returned, so it needs shared
        // ownership; the closures copy the pointer and keep it alive for run.
        auto file = std::make_shared<std::string>();
        CLI::App* sub = app.add_subcommand(
            "skills",
            "List the skills of a text skill (.cmx) or a container (.cmx.bcf): one line "
            "<index>\\t<frames>\\t<name> per skill.");
        sub->add_option("FILE", *file, "skill description or container")->required();
        sub->callback([&context, &run, file] {
            run = [&context, file] { return listSkills(context, *file); };
        });
    }
    {
        auto o = std::make_shared<FramesOptions>();
        CLI::App* sub = app.add_subcommand(
            "frames",
            "Read a skill and print \"Frames <forward> <total>\", then every frame's pose in "
            "its 32-line text form with the frame index as its time.");
        sub->add_option("FILE", o->file, "skill description or container")->required();
        // A negative index is refused during parsing; one that is too large shows up only when the
        // file is read.
        sub->add_option("--skill", o->skill, "skill K of a container (default 0)")
            ->check(CLI::NonNegativeNumber);
        sub->callback(
            [&context, &run, o] { run = [&context, o] { return printFrames(context, *o); }; });
    }
    {
        auto o = std::make_shared<ToKfdOptions>();
        CLI::App* sub = app.add_subcommand(
            "to-kfd",
            "Read skills and save each as a keyframe file of N sampled keys; with several "
            "skills, OUT is a folder that receives <name>.kfd for each.");
        addBatchOptions(*sub, o->batch, "skill descriptions or containers",
                        "keyframe file to write, or a folder");
        sub->add_option("--skill", o->skill, "skill K of a container (default 0)")
            ->check(CLI::NonNegativeNumber);
        // The user cannot pass 0, which leaves it free to mean that the option was not given.
        sub->add_option("--samples", o->samples, "number of samples (default: the frame count)")
            ->check(CLI::PositiveNumber);
        sub->callback([&context, &run, o] {
            // Built inside the callback because files and out hold their values only once parsing
            // has filled them.
            auto items = std::make_shared<std::vector<BatchItem>>(
                batchItems(o->batch.files, o->batch.out, ".kfd"));
            run = [&context, o, items] {
                return runBatch(
                    context, *items, o->batch.jobs,
                    [o](const CliContext& c, const BatchItem& item) { return toKfd(c, *o, item); });
            };
        });
    }
    {
        auto o = std::make_shared<ToSkillOptions>();
        CLI::App* sub = app.add_subcommand(
            "to-skill",
            "Write a game skill (OUT as CMX text and xskill-<name>.cfp beside it) from a "
            "keyframe file (.kfd, converted to one pose per frame) or from a skill; with several "
            "files, OUT is a folder that receives <name>.cmx for each.");
        addBatchOptions(*sub, o->batch, "keyframe files, skill descriptions or containers",
                        "skill description to write (.cmx), or a folder");
        sub->add_option("--skill", o->skill, "skill K of a container (default 0)")
            ->check(CLI::NonNegativeNumber);
        sub->add_option("--library", o->library,
                        "pose library for a keyframe file (default: the two \"Default\" poses)");
        sub->callback([&context, &run, o] {
            auto items = std::make_shared<std::vector<BatchItem>>(
                batchItems(o->batch.files, o->batch.out, ".cmx"));
            run = [&context, o, items] {
                // A library that does not load is named once, not blamed on every input.
                if (const Message m = libraryFailure(*o, *items))
                    return CliContext::failFor(o->library, *m);
                return runBatch(context, *items, o->batch.jobs,
                                [o](const CliContext& c, const BatchItem& item) {
                                    return toSkill(c, *o, item);
                                });
            };
        });
    }
}

}  // namespace kinemor::cli
