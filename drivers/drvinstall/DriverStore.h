#pragma once
// What drvinstall asks of the system's driver store, as the device installation interfaces
// offer it: copying a package's set-up file into the store under a name of the store's own,
// uninstalling it by that name, bringing the devices of a hardware id up to date, and the
// driver file a package leaves active. Failures leave their code in LastError().

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace drvinstall {

inline constexpr uint32_t ERROR_SUCCESS = 0;
inline constexpr uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr uint32_t ERROR_ACCESS_DENIED = 5;
inline constexpr uint32_t ERROR_GEN_FAILURE = 31;
inline constexpr uint32_t ERROR_FILE_EXISTS = 80;
inline constexpr uint32_t ERROR_NO_MORE_ITEMS = 259;
inline constexpr uint32_t ERROR_INVALID_FLAGS = 1004;
inline constexpr uint32_t ERROR_NO_SUCH_DEVINST = 0xE000020B;
inline constexpr uint32_t ERROR_IN_WOW64 = 0xE0000235;

// The text an error code of the table is reported with ("ERROR_FILE_NOT_FOUND\n"); empty for
// a code the table does not name.
std::string_view ErrorText(uint32_t code);

// Whether the driver file of a package is there, and whether the store put it there.
enum class DriverFile { Absent, Installed, Foreign };

class DriverStore {
public:
    virtual ~DriverStore() = default;

    // Copies the set-up file into the store and gives the name it is stored under. One already
    // there is not copied again: its name is given, and with noOverwrite the call fails with
    // ERROR_FILE_EXISTS.
    virtual bool CopyIntoStore(
        const std::filesystem::path& setupFile, bool noOverwrite, std::string& storedName)
        = 0;
    // Removes a file the store holds by its stored name.
    virtual bool Uninstall(const std::string& storedName) = 0;
    // Makes the set-up file the one in force for every present device with that hardware id;
    // ERROR_NO_SUCH_DEVINST when none is present.
    virtual bool UpdateDevices(const std::string& hardwareId, const std::filesystem::path& setupFile) = 0;
    // The driver file of that name.
    virtual DriverFile DriverFileOf(const std::string& driverName) = 0;
    // Deletes the driver file of that name, only when the store put it there.
    virtual bool DeleteDriverFile(const std::string& driverName) = 0;
    virtual uint32_t LastError() const = 0;
};

} // namespace drvinstall
