/*
 * Loads the transform plug-in on first use and asks its entry point for a new filter at each call.
 * The entry point is looked up once and shared by all callers.
 */
#include "camera/sdk/TransformPlugin.h"

#include "camera/filters/camtransform/VideoTransform.h"
#include "platform/base/ModulePath.h"

#include <dlfcn.h>
#include <mutex>

namespace {

using GetClassObject = camtransform::Result (*)(const char*, void**);

// Kept loaded for the life of the process: filters from it may outlive any one graph.
GetClassObject entryPoint()
{
    static GetClassObject entry = nullptr;
    static std::once_flag loaded;
    // Runs once even with several threads calling; a failed load is not tried again, so later
    // calls keep getting null.
    std::call_once(loaded, [] {
        const auto path = modulePathOf(reinterpret_cast<const void*>(&createVideoTransform)).parent_path()
            / "camtransform.so";
        // dlopen would resolve a relative path against the current folder, so nothing is loaded
        // without an absolute one.
        if (!path.is_absolute())
            return;
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library)
            entry = reinterpret_cast<GetClassObject>(::dlsym(library, "DllGetClassObject"));
    });
    return entry;
}

} // namespace

camtransform::VideoTransformFilter* createVideoTransform()
{
    const GetClassObject entry = entryPoint();
    void* filter = nullptr;
    if (!entry || entry(camtransform::kClassId, &filter) != camtransform::kOk)
        return nullptr;
    return static_cast<camtransform::VideoTransformFilter*>(filter);
}
