// Linked into the window suites of sanitizer builds only. Mesa unloads its software driver when
// the last OpenGL context goes, before the leak check at exit; the driver's own leftovers then
// show up without a module name, and the system-library suppressions (tests/lsan.supp) cannot
// match them. Loading the driver once more with RTLD_NODELETE keeps it mapped until exit, so its
// allocations keep their module name and our own leaks are still reported.
#include <dlfcn.h>

#include <initializer_list>

namespace {

const bool driverPinned = [] {
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                             "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
                             "/usr/lib64/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"}) {
        if (dlopen(path, RTLD_LAZY | RTLD_NODELETE) != nullptr)
            return true;
    }
    return false;
}();

}  // namespace
