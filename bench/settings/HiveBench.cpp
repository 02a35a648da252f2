// A registry hive of 40,000 keys: reading its bytes (the floor), opening it as a program's
// first lookup does (read and index), and a lookup in a hive already open. The first
// lookup should stay within a few times the bare read, far below a second.
#include "platform/base/AtomicFile.h"
#include "platform/settings/Registry.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 40000;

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
BENCHMARK(FirstLookupInHive)->Unit(benchmark::kMillisecond);
BENCHMARK(LookupInOpenHive)->Unit(benchmark::kMicrosecond);

} // namespace
