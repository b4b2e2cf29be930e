// export-obj and import-obj: exchanging the posed figure's meshes through Wavefront OBJ files.
#include <memory>
#include <string>
#include <vector>

#include "cli/CommandGroups.h"

namespace kinemor::cli {

namespace {

constexpr std::string_view kNotAvailable = "not available";
constexpr std::size_t kMaxProps = 4;

struct ExportOptions {
    std::string head, body, leftHand, rightHand;
    std::vector<std::string> props;
    std::string library, pose;
    std::string skill;
    int skillIndex = 0;
    int frame = -1;
    std::string out;
};

int exportObjFile(CliContext&, const ExportOptions&) {
    return CliContext::fail(kNotAvailable);
}

int importObjFile(CliContext&, const std::string&, const std::string&) {
    return CliContext::fail(kNotAvailable);
}

}  // namespace

void addObjCommands(CLI::App& app, CliContext& context, Command& run) {
    {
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
        library->needs(pose);
        pose->needs(library);
        skill->needs(frame);
        frame->needs(skill);
        index->needs(skill);
        library->excludes(skill);
        pose->excludes(skill);
        sub->add_option("-o", o->out, "OBJ file to write")->required();
        sub->callback([&context, &run, o] {
            if (o->props.size() > kMaxProps)
                throw CLI::ValidationError("--prop", "at most four props");
            run = [&context, o] { return exportObjFile(context, *o); };
        });
    }
    {
        auto file = std::make_shared<std::string>();
        auto out = std::make_shared<std::string>();
        CLI::App* sub = app.add_subcommand(
            "import-obj",
            "Import an OBJ file (with its .rev companion when present) as a prop and write it as "
            "an SKN mesh.");
        sub->add_option("FILE", *file, "OBJ file")->required();
        sub->add_option("-o", *out, "SKN file to write")->required();
        sub->callback([&context, &run, file, out] {
            run = [&context, file, out] { return importObjFile(context, *file, *out); };
        });
    }
}

}  // namespace kinemor::cli
