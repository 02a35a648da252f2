/*
 * Finds the engine plug-ins one folder level below a root and reads what their description files
 * declare. The registry's constructor makes one Plugin per folder that holds a description; the
 * Plugin passes the library name to its base and then gathers its languages. The scan loads no
 * engine library: that waits for the first CreateInstance.
 */
#include "whiteboard/library/ocr/OcrPlugin.h"

#include "platform/settings/Profile.h"
#include "whiteboard/library/ocr/IniKeyList.h"

#include <QString>
#include <filesystem>
#include <system_error>

namespace OCR {

namespace {

std::string descriptionOf(const std::string& folder)
{
    return folder + "/" + PluginRegistry::kDescription;
}

// A missing file, section or key yields the default 0, so an absent version counts as below 1 and
// an absent language value as switched off.
int profileInt(const std::string& file, const char16_t* section, const QString& key)
{
    const QString path = QString::fromStdString(file);
    return int(GetPrivateProfileIntW(section, reinterpret_cast<const char16_t*>(key.utf16()), 0,
        reinterpret_cast<const char16_t*>(path.utf16())));
}

// A free function because it runs in Plugin's base initialiser, before the members of Plugin
// exist. The empty name makes LibraryPath return nothing, so a later load fails with a message.
std::string libraryNameOf(const std::string& folder)
{
    const std::string description = descriptionOf(folder);
    if (profileInt(description, u"INIFormatVersion", QStringLiteral("VER")) < 1)
        return {};
    return IniKeyList(description, QStringLiteral("RequireDLL")).GetKey(0);
}

// The entry names of a folder in the order the system lists them; none for a file.
std::vector<std::string> listing(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overloads keep a plain file or an unreadable folder from throwing: the loop
    // ends and the names gathered so far are returned.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    return names;
}

} // namespace

Plugin::Plugin(const std::string& folder)
    : PluginBase(folder, libraryNameOf(folder))
{
    const std::string description = descriptionOf(folder);
    if (profileInt(description, u"INIFormatVersion", QStringLiteral("VER")) < 1)
        return;
    const IniKeyList keys(description, QStringLiteral("Language"));
    // Keys keep their order in the file; "eng=1" is listed and "fra=0" is left out.
    for (int i = 0; i < keys.Count(); ++i)
        if (profileInt(description, u"Language", QString::fromStdString(keys.GetKey(i))) != 0)
            languages_.push_back(keys.GetKey(i));
}

Plugin::~Plugin()
{
    Release();
}

PluginRegistry::PluginRegistry(const std::string& root)
{
    for (const std::string& entry : listing(root)) {
        const std::string folder = root + "/" + entry;
        // Comparing listed names, rather than opening the file, keeps the match exact in case on
        // any file system.
        for (const std::string& name : listing(folder))
            if (name == kDescription)
                plugins_.push_back(std::make_unique<Plugin>(folder));
    }
}

PluginRegistry::~PluginRegistry() = default;

// The pointers stay valid as long as the registry lives, since its list does not change after
// construction.
std::vector<Plugin*> PluginRegistry::GetPlugins() const
{
    std::vector<Plugin*> plugins;
    for (const auto& plugin : plugins_)
        plugins.push_back(plugin.get());
    return plugins;
}

} // namespace OCR
