// A registry hive of 40,000 keys and an ini file of 20,000 sections: reading their bytes, a
// bare read and parse of each (the lines split into sections and "name=value" pairs held in
// a hash map), the first lookup as a program makes it (read and index), and a lookup in a
// file already open. The first lookup should stay within 3 times the bare read and parse.
#include "platform/base/AtomicFile.h"
#include "platform/settings/Profile.h"
#include "platform/settings/Registry.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 40000;
constexpr int kSections = 20000;

const fs::path& settingsFolder()
{
    static const fs::path root = fs::temp_directory_path() / ("hive-bench-" + std::to_string(::getpid()));
    return root;
}

// The hive file, written once into a settings root of the benchmark's own.
const fs::path& hivePath()
{
    static const fs::path path = [] {
        fs::create_directories(settingsFolder());
        ::setenv("SUITE_SETTINGS_ROOT", settingsFolder().c_str(), 1);
        std::ofstream out(settingsFolder() / "machine.registry", std::ios::binary);
        out << "; boardapp-suite registry hive\n";
        for (int i = 0; i < kKeys; ++i)
            out << "[Software\\boardapp\\Pages\\Page" << i << "]\n\"Title\"=sz:\"Page " << i
                << "\"\n\"Strokes\"=dword:0000002a\n";
        std::atexit([] { fs::remove_all(settingsFolder()); });
        return settingsFolder() / "machine.registry";
    }();
    return path;
}

const fs::path& iniPath()
{
    static const fs::path path = [] {
        hivePath(); // the folder and its removal at exit
        std::ofstream out(settingsFolder() / "lessons.ini", std::ios::binary);
        for (int i = 0; i < kSections; ++i)
            out << "[Lesson" << i << "]\r\nTitle=Lesson " << i << "\r\nPages=42\r\nAuthor = \"class 4b\"\r\n";
        return settingsFolder() / "lessons.ini";
    }();
    return path;
}

// An hour old, so that the cache trusts what it read.
void settle(const fs::path& path)
{
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

DWORD strokesOf(const char16_t* page)
{
    HKEY key = nullptr;
    DWORD value = 0, size = sizeof value;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, page, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        RegQueryValueExW(key, u"Strokes", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
    }
    return value;
}

void ReadHiveBytes(benchmark::State& state)
{
    std::string bytes;
    for (auto _ : state) {
        readWholeFile(hivePath(), bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// What any reader of such a file must do at least: read it, split it into lines, and keep
// each section's or key's "name=value" pairs, as text, in a hash map.
using BareSections = std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>>;

BareSections bareParse(std::string_view text)
{
    BareSections sections;
    std::vector<std::pair<std::string, std::string>>* current = nullptr;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            current = &sections[std::string(line.substr(1, line.size() - 2))];
            continue;
        }
        const size_t equals = line.find('=');
        if (current && equals != std::string_view::npos)
            current->emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return sections;
}

void bareReadAndParse(benchmark::State& state, const fs::path& path)
{
    std::string bytes;
    for (auto _ : state) {
        readWholeFile(path, bytes);
        const BareSections sections = bareParse(bytes);
        benchmark::DoNotOptimize(sections.size());
    }
}

void BareReadAndParseHive(benchmark::State& state)
{
    bareReadAndParse(state, hivePath());
}

void BareReadAndParseIni(benchmark::State& state)
{
    bareReadAndParse(state, iniPath());
}

void FirstLookupInIni(benchmark::State& state)
{
    const std::u16string file = iniPath().u16string();
    char16_t title[64];
    for (auto _ : state) {
        state.PauseTiming();
        settle(iniPath());
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            GetPrivateProfileStringW(u"Lesson19999", u"Author", u"", title, 64, file.c_str()));
    }
}

void LookupInOpenIni(benchmark::State& state)
{
    const std::u16string file = iniPath().u16string();
    char16_t title[64];
    settle(iniPath());
    GetPrivateProfileStringW(u"Lesson0", u"Title", u"", title, 64, file.c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            GetPrivateProfileStringW(u"lesson19999", u"AUTHOR", u"", title, 64, file.c_str()));
}

void FirstLookupInHive(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        settle(hivePath()); // a new stamp: the next lookup reads the file again
        state.ResumeTiming();
        benchmark::DoNotOptimize(strokesOf(u"Software\\boardapp\\Pages\\Page39999"));
    }
}

void LookupInOpenHive(benchmark::State& state)
{
    settle(hivePath());
    strokesOf(u"Software\\boardapp\\Pages\\Page0");
    for (auto _ : state)
        benchmark::DoNotOptimize(strokesOf(u"SOFTWARE\\boardapp\\pages\\PAGE39999"));
}

BENCHMARK(ReadHiveBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BareReadAndParseHive)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstLookupInHive)->Unit(benchmark::kMillisecond);
BENCHMARK(LookupInOpenHive)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareReadAndParseIni)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstLookupInIni)->Unit(benchmark::kMillisecond);
BENCHMARK(LookupInOpenIni)->Unit(benchmark::kMicrosecond);

} // namespace
