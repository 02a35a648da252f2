/*
 * Turns a command line into calls on a DriverStore, and the store's answers into messages and an
 * exit code. RunInstaller checks the arguments, builds the set-up file's path and branches on the
 * mode. Install and update both end in UpdateDevices, while removal deletes the driver file first
 * and the stored copy after it.
 */
#include "drivers/drvinstall/Installer.h"

namespace drvinstall {

namespace {

// The mode's failure, with the error table's text; codes the table lacks are named by
// number except in the update mode, which reports the table's codes alone.
int failed(DriverStore& store, Mode mode, std::ostream& err)
{
    const uint32_t code = store.LastError();
    const std::string_view text = ErrorText(code);
    // The table's texts bring their own line break. Code 5 has no text, so an install prints
    // "drvinstall: error 5" and an update prints nothing, yet both return 1.
    if (!text.empty())
        err << text;
    else if (mode != Mode::Update)
        err << "drvinstall: error " << code << "\n";
    return 1;
}

// The driver file has to go before the stored copy: UdevDriverStore knows its own driver files by
// finding the same bytes in the store, so without the copy the file would count as Foreign.
int remove(const std::filesystem::path& setupFile, const std::string& setupArgument, DriverStore& store,
    std::ostream& out, std::ostream& err)
{
    const std::string name = DriverName(setupArgument);
    switch (store.DriverFileOf(name)) {
    case DriverFile::Absent:
        return 0;
    case DriverFile::Foreign:
        err << "drvinstall: the driver file " << name
            << " was not installed by drvinstall; nothing removed\n";
        return 1;
    case DriverFile::Installed:
        break;
    }
    // A driver file that cannot be deleted keeps its package in the store.
    if (!store.DeleteDriverFile(name))
        return failed(store, Mode::Remove, err);
    std::string stored;
    // This call finds the stored name, which UdevDriverStore fills in even when it fails with
    // ERROR_FILE_EXISTS. If no copy was there, one is made and uninstalled just below.
    if (!store.CopyIntoStore(setupFile, true, stored) && store.LastError() != ERROR_FILE_EXISTS)
        return failed(store, Mode::Remove, err);
    if (!store.Uninstall(stored))
        return failed(store, Mode::Remove, err);
    out << "Delete oem.inf success\n";
    return 0;
}

} // namespace

std::string_view ErrorText(uint32_t code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
        return "ERROR_FILE_NOT_FOUND\n";
    case ERROR_IN_WOW64:
        return "ERROR_IN_WOW64\n";
    case ERROR_INVALID_FLAGS:
        return "ERROR_INVALID_FLAGS\n";
    case ERROR_NO_SUCH_DEVINST:
        return "ERROR_NO_SUCH_DEVINST\n";
    case ERROR_NO_MORE_ITEMS:
        return "ERROR_NO_MORE_ITEMS\n";
    default:
        return {};
    }
}

Mode ModeOf(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 3)
        return Mode::Install;
    // Case matters: "Px" updates, while "p" or an empty third argument removes.
    return arguments[2].starts_with('P') ? Mode::Update : Mode::Remove;
}

std::filesystem::path SetupFilePath(const std::filesystem::path& program, const std::string& setupArgument)
{
    // Joined as text because the path operator / would drop the folder for an argument that begins
    // with "/".
    return program.parent_path().string() + "/" + setupArgument;
}

std::string DriverName(const std::string& setupArgument)
{
    const std::filesystem::path file = std::filesystem::path(setupArgument).filename();
    if (file.string().starts_with('U'))
        return "2kw9684";
    return file.stem().string();
}

int RunInstaller(const std::filesystem::path& program, const std::vector<std::string>& arguments,
    DriverStore& store, std::ostream& out, std::ostream& err)
{
    if (arguments.size() < 2 || arguments.size() > 3 || arguments[0].empty() || arguments[1].empty()) {
        err << "usage: drvinstall <set-up file> <hardware id> [<mode>]\n";
        return 2;
    }
    const std::filesystem::path setupFile = SetupFilePath(program, arguments[0]);
    const std::string& hardwareId = arguments[1];
    switch (ModeOf(arguments)) {
    case Mode::Install: {
        std::string stored;
        if (!store.CopyIntoStore(setupFile, false, stored))
            return failed(store, Mode::Install, err);
        out << "Stored as " << stored << "\n";
        // The stored copy stays when this fails; a repeated install finds it by content and
        // reports the same name.
        return store.UpdateDevices(hardwareId, setupFile) ? 0 : failed(store, Mode::Install, err);
    }
    case Mode::Update:
        return store.UpdateDevices(hardwareId, setupFile) ? 0 : failed(store, Mode::Update, err);
    case Mode::Remove:
        return remove(setupFile, arguments[0], store, out, err);
    }
    return 1;
}

} // namespace drvinstall
