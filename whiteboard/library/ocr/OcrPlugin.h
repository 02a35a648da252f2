#pragma once
// The OCR plug-ins of the install folder: TessPluginRelease/<name>/ holding "PluginINFO.ini"
// (exact case). The description names the engine library (the first key of [RequireDLL]) and
// the languages it offers ([Language] keys whose value is not 0); a description below
// [INIFormatVersion] VER 1 lists the plug-in with neither.

#include "whiteboard/library/ocr/OcrInterface.h"
#include "whiteboard/library/ocr/PluginBase.h"

#include <memory>
#include <string>
#include <vector>

namespace OCR {

class Plugin : public PluginBase<Interface> {
public:
    explicit Plugin(const std::string& folder);
    virtual ~Plugin();

    const std::vector<std::string>& Languages() const { return languages_; }
    int LanguageCount() const { return int(languages_.size()); }

private:
    std::vector<std::string> languages_;
};

class PluginRegistry {
public:
    static constexpr const char* kDescription = "PluginINFO.ini";

    // root in UTF-8; scanned once, in the order the folder lists its entries.
    explicit PluginRegistry(const std::string& root);
    ~PluginRegistry();

    // The registry keeps them.
    std::vector<Plugin*> GetPlugins() const;

private:
    std::vector<std::unique_ptr<Plugin>> plugins_;
};

} // namespace OCR
