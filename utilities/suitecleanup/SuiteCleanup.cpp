#include "utilities/suitecleanup/SuiteCleanup.h"

#include "platform/ipc/ProcessList.h"
#include "platform/settings/GeneralKeys.h"
#include "platform/settings/Registry.h"
#include "platform/settings/SettingsRoot.h"

#include <algorithm>
#include <unistd.h>

namespace {

constexpr std::string_view kSuitePrograms[] = {"boardapp", "traylauncher"};

bool suiteProgramRuns(const std::vector<ProcessEntry>& processes)
{
    return std::any_of(processes.begin(), processes.end(), [](const ProcessEntry& process) {
        return IsSuiteProgram(process.programName) && IsInThisSession(process.pid);
    });
}

// "1" or "0" as REG_SZ with its terminator, in the suite's key when it exists.
void setRunningFlag(HKEY key, bool running)
{
    const char16_t text[] = {running ? u'1' : u'0', u'\0'};
    RegSetValueExW(key, u"bIsAPRunning", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
}

HKEY openGeneralKey(const char16_t* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, name, 0, KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, &key)
        != ERROR_SUCCESS)
        return nullptr;
    return key;
}

} // namespace

bool IsSuiteProgram(std::string_view programName)
{
    return std::any_of(std::begin(kSuitePrograms), std::end(kSuitePrograms),
        [&](std::string_view wanted) { return IsProgramNamed(programName, wanted); });
}

std::filesystem::path SuiteDataFolder()
{
    return commonDocumentsFolder() / "Quor+";
}

std::vector<std::filesystem::path> WorkingFiles(const std::filesystem::path& folder)
{
    const std::filesystem::path templates = folder / "Template";
    return {folder / "CurConfig.ini", folder / "tempvideoex.avi", templates / "ExportNum.txt",
        templates / "1.txt", templates / "2.txt", templates / "3.txt", templates / "4.txt",
        templates / "5.txt"};
}

void RemoveWorkingFiles(const std::filesystem::path& folder)
{
    // unlink and rmdir, as DeleteFile and RemoveDirectory: a file call never takes a folder, a
    // folder call never a file or a folder with something in it, and a link goes, not its target.
    for (const std::filesystem::path& file : WorkingFiles(folder))
        ::unlink(file.c_str());
    ::rmdir((folder / "Template").c_str());
    ::rmdir(folder.c_str());
}

void CheckSuiteProcesses()
{
    const auto processes = ListProcesses();
    if (!processes)
        return;
    HKEY suiteKey = openGeneralKey(kSuiteGeneralKey);
    if (suiteProgramRuns(*processes)) {
        if (suiteKey) {
            setRunningFlag(suiteKey, true);
            RegCloseKey(suiteKey);
        }
        return;
    }
    if (suiteKey) {
        setRunningFlag(suiteKey, false);
        RegDeleteValueW(suiteKey, u"bIsBonjourIst");
        RegCloseKey(suiteKey);
    }
    // The whiteboard reads the DNS-SD flag from its own key, so it goes there too.
    if (HKEY boardKey = openGeneralKey(kBoardappGeneralKey)) {
        RegDeleteValueW(boardKey, u"bIsBonjourIst");
        RegCloseKey(boardKey);
    }
    RemoveWorkingFiles(SuiteDataFolder());
}
