// mesh and to-skn: inspecting game meshes and rewriting them as SKN text.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/Batch.h"
#include "cli/CommandGroups.h"
#include "mesh/Mesh.h"
#include "mesh/SknExport.h"

namespace kinemor::cli {

namespace {

// Loads an SKN or BMF mesh against the body's skeleton.
Message loadMesh(Mesh& mesh, const CliContext& context, const std::string& file) {
    // The skeleton has to be loaded by now: describeMesh does that itself, while toSkn relies on
    // runBatch.
    return mesh.load(file, context.bodySkeleton());
}

int describeMesh(CliContext& context, const std::string& file) {
    if (!context.loadSkeletons())
        return kFailure;
    Mesh mesh;
    if (const Message m = loadMesh(mesh, context, file))
        return CliContext::fail(*m);
    std::printf("skin %s\ntexture %s\nbones %d\n", mesh.skinName.c_str(), mesh.textureName.c_str(),
                mesh.bindingCount);
    for (int i = 0; i < mesh.bindingCount; ++i) {
        // A binding holds an index into the skeleton, not a name, so the bone names printed come
        // from the body's skeleton.
        const std::string_view name = context.bodySkeleton().boneName(
            mesh.bindings[static_cast<std::size_t>(i)].skeletonBone);
        std::printf("bone %.*s\n", static_cast<int>(name.size()), name.data());
    }
    std::printf("faces %d\nvertices %d\nblends %d\n", mesh.faceCount, mesh.realVertexCount,
                mesh.blendCount);
    return kSuccess;
}

// Runs on several threads at once in a batch, so it works only on its own mesh and on the context
// of its worker. A load failure returns before the output is touched.
Message toSkn(const CliContext& context, const BatchItem& item) {
    Mesh mesh;
    if (const Message m = loadMesh(mesh, context, item.input))
        return m;
    return exportSkn(mesh, item.output);
}

}  // namespace

void addMeshCommands(CLI::App& app, CliContext& context, Command& run) {
    {
        auto file = std::make_shared<std::string>();
        CLI::App* sub = app.add_subcommand(
            "mesh",
            "Load an SKN or BMF mesh and print its skin, texture, bones (one \"bone <name>\" "
            "line each), faces, real vertices and blends.");
        sub->add_option("FILE", *file, "mesh file (.skn, .bmf)")->required();
        // Only the file pointer is copied into the work; the context is reached by reference,
        // since its data folder and body type are not final until parsing ends.
        sub->callback([&context, &run, file] {
            run = [&context, file] { return describeMesh(context, *file); };
        });
    }
    {
        auto o = std::make_shared<BatchOptions>();
        CLI::App* sub = app.add_subcommand(
            "to-skn",
            "Load SKN or BMF meshes and write each as an SKN mesh; with several meshes, OUT is a "
            "folder that receives <name>.skn for each.");
        addBatchOptions(*sub, *o, "mesh files (.skn, .bmf)", "SKN file to write, or a folder");
        sub->callback([&context, &run, o] {
            // Built during parsing so that clashing names or an unusable OUT are reported with the
            // command's usage. The list is shared because a std::function copies what it captures.
            auto items =
                std::make_shared<std::vector<BatchItem>>(batchItems(o->files, o->out, ".skn"));
            // The options are kept along with the items because the number of jobs is read only
            // when the work runs.
            run = [&context, o, items] { return runBatch(context, *items, o->jobs, toSkn); };
        });
    }
}

}  // namespace kinemor::cli
