#pragma once
// The names discovery matches cameras by: the values of one section of DeviceEnum.ini in
// their key order ("DOCCAM_NAMESTR", "DOCCAM_NAMESTR_NEW", "DOCCAM_DEVICEDESC"), or, in the
// older build, the maker's names built into the library.

#include <string>
#include <vector>

// Empty when the file or section is missing. Key lists and values are read as the profile
// API reads them, at most 512 characters each.
std::vector<std::u16string> cameraNameValues(const char16_t* iniPath, const char16_t* section);
