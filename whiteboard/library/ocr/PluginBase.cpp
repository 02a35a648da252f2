/*
 * Opens one shared library on demand and exchanges objects with it through two exported C
 * functions. CreateObject loads the library if handle_ is null, calls the factory and records the
 * result in objects_; Release gives the recorded objects back and then closes the library. A null
 * handle_ means not loaded, so CreateObject after a Release loads it afresh.
 */
#include "whiteboard/library/ocr/PluginBase.h"

#include "platform/ui/MessageBox.h"

#include <QString>
#include <cstdio>
#include <dlfcn.h>

namespace {

// The line serves as the printf format, so pass fixed text with at most one %s. Flushing keeps the
// last line visible if the library crashes while loading.
void trace(const char* line, const std::string& name = {})
{
    std::fprintf(stdout, line, name.c_str());
    std::fflush(stdout);
}

} // namespace

PluginLibrary::PluginLibrary(std::string folder, std::string fileName)
    : folder_(std::move(folder))
    , fileName_(std::move(fileName))
{
}

PluginLibrary::~PluginLibrary()
{
    Release();
}

std::string PluginLibrary::LibraryPath() const
{
    // A bare file name only: a separator or a dot folder could reach outside the plug-in folder.
    if (fileName_.empty() || fileName_ == "." || fileName_ == ".." || fileName_.find('/') != std::string::npos
        || fileName_.find('\\') != std::string::npos || folder_.empty() || folder_.front() != '/')
        return {};
    return folder_ + "/" + fileName_;
}

bool PluginLibrary::load()
{
    trace("LoadLibraryA:%s\n", fileName_);
    const std::string path = LibraryPath();
    // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a run; RTLD_LOCAL
    // keeps the engine's symbols out of libraries loaded later.
    handle_ = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    trace("LoadLibraryA:%s end\n", fileName_);
    if (handle_)
        return true;
    // The loader's own words say more than an error number would.
    const char* reason = path.empty() ? nullptr : dlerror();
    // An empty path never reached dlopen, so there is no loader message and the text is built from
    // the name and folder.
    const QString text = reason
        ? QString::fromUtf8(reason)
        : QStringLiteral("%1: no library file in %2")
              .arg(QString::fromStdString(fileName_), QString::fromStdString(folder_));
    MessageBox(nullptr, text, QStringLiteral("t"), MB_OK);
    trace("Failed to load dll\n");
    return false;
}

void* PluginLibrary::CreateObject()
{
    // A failed load leaves handle_ null, so the next call tries again and shows the box again.
    if (!handle_ && !load())
        return nullptr;
    trace("GetProcAddress\n");
    auto create = reinterpret_cast<CreatePluginInstanceFn>(dlsym(handle_, "CreatePluginInstance"));
    if (!create)
        return nullptr;
    trace("GetProcAddress end\n");
    trace("CreatePluginInstance\n");
    OCR::Interface* object = create(folder_.c_str());
    trace("CreatePluginInstance end\n");
    // Stored as void* from an OCR::Interface*, so any cast back must name exactly that type, as
    // Release does.
    if (object)
        objects_.push_back(object);
    return object;
}

void PluginLibrary::Release()
{
    if (!handle_)
        return;
    auto remove = reinterpret_cast<DeletePluginInstanceFn>(dlsym(handle_, "DeletePluginInstance"));
    // Objects go back before dlclose, because their code and virtual tables live in the library.
    // Pointers handed out earlier are invalid after this.
    for (void* object : objects_)
        if (remove)
            remove(static_cast<OCR::Interface*>(object));
    objects_.clear();
    dlclose(handle_);
    handle_ = nullptr;
}
