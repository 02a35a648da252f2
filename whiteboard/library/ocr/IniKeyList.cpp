/*
 * Reads the key names of one profile section in the constructor and answers from that list from
 * then on, without going back to the file.
 */
#include "whiteboard/library/ocr/IniKeyList.h"

#include "platform/settings/Profile.h"

#include <cstdio>

IniKeyList::IniKeyList(const std::string& path, const QString& section)
{
    const QString file = QString::fromStdString(path);
    char16_t buffer[kCapacity] = {};
    const DWORD length = GetPrivateProfileStringW(reinterpret_cast<const char16_t*>(section.utf16()), nullptr,
        nullptr, buffer, kCapacity, reinterpret_cast<const char16_t*>(file.utf16()));
    // When the names do not fit, the call returns the buffer size less two, here 510, leaving room
    // for the two closing nulls.
    cut_ = length == DWORD(kCapacity - 2);
    const char16_t* p = buffer;
    const char16_t* end = buffer + length;
    // Names are separated by single nulls, and an empty name marks the end.
    while (p < end && *p) {
        const char16_t* start = p;
        while (p < end && *p)
            ++p;
        keys_.push_back(QString::fromUtf16(start, p - start));
        ++p;
    }
    if (cut_)
        std::fprintf(stderr,
            "boardapp: the keys of [%s] in %s pass %d characters; those after are left out\n",
            qPrintable(section), path.c_str(), kCapacity);
}

std::string IniKeyList::GetKey(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return keys_[size_t(index)].toStdString();
}
