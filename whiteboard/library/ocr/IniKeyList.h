#pragma once
// The key names of one section of a profile file, in file order. At most 512 characters of
// names are read, as the description files were always read; a longer list is cut there, and
// the cut is noted on standard error.

#include <QString>
#include <string>
#include <vector>

class IniKeyList {
public:
    static constexpr int kCapacity = 512;

    // path in UTF-8; an empty or missing section gives no keys.
    IniKeyList(const std::string& path, const QString& section);

    int Count() const { return int(keys_.size()); }
    // The key at index in UTF-8; empty outside the list.
    std::string GetKey(int index) const;
    bool WasCut() const { return cut_; }

private:
    std::vector<QString> keys_;
    bool cut_ = false;
};
