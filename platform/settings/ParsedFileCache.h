#pragma once
// Settings files held in their parsed form and read again only when the file changed, which
// its stamp (device, inode, size, modification and change times) tells. A file modified
// within the last moment is read again on every call until that moment has passed, because
// a file system stamps times only so finely and a same-sized rewrite inside one tick would
// otherwise go unseen. Parsed is a type with a static Parsed parse(std::string_view).

#include "platform/base/AtomicFile.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

template <typename Parsed> class ParsedFileCache {
public:
    // The file as parsed now; null when it is missing or cannot be read.
    std::shared_ptr<const Parsed> get(const std::filesystem::path& path)
    {
        const auto stamp = fileStampOf(path);
        if (stamp) {
            std::lock_guard guard(mutex_);
            auto found = entries_.find(path.string());
            if (found != entries_.end() && found->second.settled && found->second.stamp == *stamp) {
                found->second.lastUse = ++uses_;
                return found->second.parsed;
            }
        }
        return read(path);
    }

private:
    // Longer than the coarsest time stamps of Linux's own file systems (one scheduler tick).
    static constexpr int64_t kTimeStampSlackNs = 100'000'000;
    static constexpr size_t kMaxEntries = 16;

    struct Entry {
        FileStamp stamp;
        bool settled = false; // last modified well before it was read
        std::shared_ptr<const Parsed> parsed;
        uint64_t lastUse = 0;
    };

    std::shared_ptr<const Parsed> read(const std::filesystem::path& path)
    {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const int64_t readAt = int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
        std::string bytes;
        FileStamp stamp;
        if (readWholeFile(path, bytes, kWholeFileLimit, &stamp) != FileRead::Read) {
            std::lock_guard guard(mutex_);
            entries_.erase(path.string());
            return nullptr;
        }
        auto parsed = std::make_shared<const Parsed>(Parsed::parse(bytes));
        std::lock_guard guard(mutex_);
        Entry entry{stamp, stamp.modifiedNs < readAt - kTimeStampSlackNs, parsed, ++uses_};
        if (entries_.size() >= kMaxEntries && !entries_.count(path.string()))
            entries_.erase(leastRecentlyUsed());
        entries_[path.string()] = std::move(entry);
        return parsed;
    }

    typename std::map<std::string, Entry>::iterator leastRecentlyUsed()
    {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        return oldest;
    }

    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    uint64_t uses_ = 0;
};
