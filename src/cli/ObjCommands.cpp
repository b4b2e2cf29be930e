// export-obj and import-obj: exchanging the posed figure's meshes through Wavefront OBJ files.
#include <memory>
#include <string>
#include <vector>

#include "animation/KeyframeAnimation.h"
#include "cli/Batch.h"
#include "cli/CommandGroups.h"
#include "cli/SkillFiles.h"
#include "mesh/CharacterFigure.h"
#include "mesh/ObjExport.h"
#include "mesh/ObjImport.h"
#include "mesh/SknExport.h"
#include "skeleton/PoseLibrary.h"

namespace kinemor::cli {

namespace {

// The tool's own messages for a pose that the command line names but the files do not hold.
constexpr std::string_view kPoseNotFound = "Pose not found";
constexpr std::string_view kFrameNotFound = "Frame not found";
// Bounds the slots that exportObjFile() computes from the position of a prop; the command's
// callback enforces it.
constexpr std::size_t kMaxProps = 4;

// An empty string means the option was not given; the export relies on this to skip slots and to
// choose the source of the pose.
struct ExportOptions {
    std::string head, body, leftHand, rightHand;
    std::vector<std::string> props;
    std::string library, pose;
    std::string skill;
    int skillIndex = 0;
    int frame = 0;
    std::string out;
};

// The pose the figure is exported in: the rest pose, a library pose of the body type, or one
// frame of a skill.
Message choosePose(const CliContext& context, const ExportOptions& o, Pose& pose) {
    const Skeleton& skeleton = context.bodySkeleton();
    // Filled in first, so the rest pose is what remains when neither a library nor a skill is
    // named.
    skeleton.restPose(pose);
    if (!o.library.empty()) {
        PoseLibrary library;
        if (const Message m = library.load(o.library))
            return m;
        const int index = library.findPose(o.pose, context.bodyType);
        if (index < 0)
            return kPoseNotFound;
        // Copied out, because the library is local and gone when this function returns.
        pose = *library.pose(index);
    } else if (!o.skill.empty()) {
        KeyframeAnimation animation;
        if (const Message m = readSkillFile(animation, context, o.skill, o.skillIndex))
            return m;
        // Only the upper end is tested: the option's check has already refused negative numbers. A
        // skill with 20 frames accepts 0 to 19.
        const Pose* frame =
            o.frame < animation.poses().size() ? animation.poses().get(o.frame) : nullptr;
        if (frame == nullptr)
            return kFrameNotFound;
        pose = *frame;
    }
    // A pose from a library or a skill brings its own time along; the figure is exported at time 0
    // whatever the source.
    pose.time = 0;
    return std::nullopt;
}

// With more than one file to read, a failure names the file it concerns.
std::size_t inputCount(const ExportOptions& o) {
    // Counts --prop once per file: a head, two props and a skill make 4, so failures name their
    // file, while a lone --skill makes 1 and gives the bare message.
    std::size_t count = o.props.size();
    for (const std::string* file :
         {&o.head, &o.body, &o.leftHand, &o.rightHand, &o.library, &o.skill})
        count += file->empty() ? 0 : 1;
    return count;
}

// Loads the meshes into the figure's slots, then the pose, and writes OUT last. The first failure
// returns at once, so a file that cannot be read leaves OUT unwritten.
int exportObjFile(CliContext& context, const ExportOptions& o) {
    if (!context.loadSkeletons())
        return kFailure;
    const bool named = inputCount(o) > 1;
    const auto failFor = [named](const std::string& file, std::string_view message) {
        return named ? CliContext::failFor(file, message) : CliContext::fail(message);
    };
    CharacterFigure figure;
    // The slots point at the strings inside the options, which stay alive and unchanged for the
    // whole call.
    std::vector<std::pair<int, const std::string*>> slots = {{kHeadSlot, &o.head},
                                                             {kBodySlot, &o.body},
                                                             {kLeftHandSlot, &o.leftHand},
                                                             {kRightHandSlot, &o.rightHand}};
    // Props follow one another in command line order: the first goes to kFirstPropSlot, the third
    // to kFirstPropSlot + 2.
    for (std::size_t i = 0; i < o.props.size(); ++i)
        slots.emplace_back(kFirstPropSlot + static_cast<int>(i), &o.props[i]);
    for (const auto& [slot, file] : slots) {
        if (file->empty())
            continue;
        Mesh& mesh = figure.parts[static_cast<std::size_t>(slot)].edit();
        if (const Message m = mesh.load(*file, context.bodySkeleton()))
            return failFor(*file, *m);
    }
    // The rest pose cannot fail, so a message here concerns the library or, when none was given,
    // the skill.
    if (const Message m = choosePose(context, o, figure.pose))
        return failFor(o.library.empty() ? o.skill : o.library, *m);
    return CliContext::result(exportObj(figure, o.out, figure.pose));
}

// runBatch() calls this from several threads at once. That works because the mesh is local to the
// call and each thread passes its own context.
Message importObjFile(const CliContext& context, const BatchItem& item) {
    // The editor imports into the first prop slot; a lone mesh stands for it here.
    Mesh prop;
    if (const Message m = importObj(prop, item.input, context.bodySkeleton()))
        return m;
    return exportSkn(prop, item.output);
}

}  // namespace

void addObjCommands(CLI::App& app, CliContext& context, Command& run) {
    {
        // Shared, because the parser writes into these options and the stored work reads them
        // after this function has returned; the lambdas keep them alive.
        auto o = std::make_shared<ExportOptions>();
        CLI::App* sub = app.add_subcommand(
            "export-obj",
            "Pose the figure dressed in the given meshes and write OUT with its .rev companion. "
            "Pose: none (rest pose), --library LIB --pose NAME, or --skill FILE "
            "[--skill-index K] --frame N.");
        sub->add_option("--head", o->head, "mesh for slot 0");
        sub->add_option("--body-mesh", o->body, "mesh for slot 1");
        sub->add_option("--left-hand", o->leftHand, "mesh for slot 2");
        sub->add_option("--right-hand", o->rightHand, "mesh for slot 3");
        sub->add_option("--prop", o->props, "prop mesh for slots 4.. (at most four)");
        CLI::Option* library =
            sub->add_option("--library", o->library, "pose library holding the pose");
        CLI::Option* pose = sub->add_option("--pose", o->pose, "name of the library pose");
        CLI::Option* skill = sub->add_option("--skill", o->skill, "skill to take a frame from");
        CLI::Option* index =
            sub->add_option("--skill-index", o->skillIndex, "skill K of a container (default 0)")
                ->check(CLI::NonNegativeNumber);
        CLI::Option* frame = sub->add_option("--frame", o->frame, "frame N of the skill")
                                 ->check(CLI::NonNegativeNumber);
        // The needs() calls run both ways, so half a pair, such as --library without --pose, is a
        // usage error. --skill-index only needs --skill, as it has a default of 0.
        library->needs(pose);
        pose->needs(library);
        skill->needs(frame);
        frame->needs(skill);
        index->needs(skill);
        library->excludes(skill);
        pose->excludes(skill);
        sub->add_option("-o", o->out, "OBJ file to write")->required();
        sub->callback([&context, &run, o] {
            // Thrown during parsing, so main() reports it as a usage error with status 2 instead
            // of a failed export.
            if (o->props.size() > kMaxProps)
                throw CLI::ValidationError("--prop", "at most four props");
            run = [&context, o] { return exportObjFile(context, *o); };
        });
    }
    {
        auto o = std::make_shared<BatchOptions>();
        CLI::App* sub = app.add_subcommand(
            "import-obj",
            "Import OBJ files (each with its .rev companion when present) as props and write each "
            "as an SKN mesh; with several files, OUT is a folder that receives <name>.skn for "
            "each.");
        addBatchOptions(*sub, *o, "OBJ files", "SKN file to write, or a folder");
        sub->callback([&context, &run, o] {
            // Worked out inside the callback for the same reason: the errors thrown by
            // batchItems() reach main() as usage errors. The list is shared so that the stored
            // work still has it when it runs.
            auto items =
                std::make_shared<std::vector<BatchItem>>(batchItems(o->files, o->out, ".skn"));
            run = [&context, o, items] {
                return runBatch(context, *items, o->jobs, importObjFile);
            };
        });
    }
}

}  // namespace kinemor::cli
