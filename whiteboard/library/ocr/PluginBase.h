#pragma once
// One engine library: loaded by its absolute path inside its own folder at the first
// CreateInstance and kept until Release, which hands every instance made back to the library.
// The process's current folder is never changed: the folder goes to the factory instead.
// Progress of the loading is traced on standard output.

#include "whiteboard/library/ocr/OcrInterface.h"

#include <string>
#include <vector>

class PluginLibrary {
public:
    // folder and file name in UTF-8.
    PluginLibrary(std::string folder, std::string fileName);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const std::string& Folder() const { return folder_; }
    const std::string& FileName() const { return fileName_; }
    bool Loaded() const { return handle_ != nullptr; }
    // The library file, or empty when the name would leave the folder.
    std::string LibraryPath() const;

    // Loads the library when needed and asks its factory for one more object; null when the
    // library cannot be loaded (after a message box) or its factory is missing or fails.
    void* CreateObject();
    // Every object to "DeletePluginInstance", in creation order; then the library is closed.
    void Release();
    int ObjectCount() const { return int(objects_.size()); }

private:
    bool load();

    std::string folder_;
    std::string fileName_;
    void* handle_ = nullptr;
    std::vector<void*> objects_;
};

template <typename T> class PluginBase {
public:
    PluginBase(std::string folder, std::string fileName)
        : library_(std::move(folder), std::move(fileName))
    {
    }

    T* CreateInstance() { return static_cast<T*>(library_.CreateObject()); }
    void Release() { library_.Release(); }
    const PluginLibrary& Library() const { return library_; }

protected:
    PluginLibrary library_;
};
