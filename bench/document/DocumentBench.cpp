// Opening and saving the large document (200 pages, 50,000 strokes) through the whiteboard
// document, next to the plain archive load and save of the same file in the same run. The
// document's checks, guard and atomic write should add at most 5 percent (open_to_plain and
// save_to_plain at most 1.05). BM_FreshOpen opens it in a fresh process (document_open_probe):
// how far its peak resident memory rises above the process's start, against the file's size
// (at most 2 times), and how long the whole process takes next to Xournal++ (Debian's
// xournalpp, installed by bench/setup.sh) opening the same strokes written by the same
// generator, which it should not exceed.
#include "bench/archive/LargeDocument.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/CodingObject.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/testing/QuietHosts.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Corpus {
    Corpus()
    {
        Graphic::GraphicInit();
        CodingObject::RegisterRunTimeClasses();
        char name[] = "/tmp/document-bench-XXXXXX";
        folder = ::mkdtemp(name);
        path = (folder / "lesson.kbx").string();
        plainPath = (folder / "plain.kbx").string();
        doc.lxDocument = largedocument::makeDocument();
        doc.OnSaveDocument(QString::fromStdString(path));
        // The document holds its file against other copies; a fresh one opens a copy.
        copyPath = (folder / "copy.kbx").string();
        fs::copy_file(path, copyPath);
    }
    ~Corpus()
    {
        std::error_code error;
        fs::remove_all(folder, error);
    }
    QString documentPath() const { return QString::fromStdString(path); }

    fs::path folder;
    std::string path;
    std::string plainPath;
    std::string copyPath;
    QuietDocumentHost host;
    CQuorNoteDoc doc{host};
};

Corpus& corpus()
{
    static Corpus instance;
    return instance;
}

void plainLoad(const std::string& path)
{
    LxDocUNArchiver reader;
    reader.LoadFile(path);
    LxDocument document;
    document.decode(reader, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(document.canvases.data());
}

void plainSave(LxDocument& document, const std::string& path)
{
    LxDocArchiver writer;
    document.encode(writer);
    benchmark::DoNotOptimize(writer.m_document.save(path).ok);
}

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OpenAgainstPlainLoad(benchmark::State& state)
{
    Corpus& c = corpus();
    double open = 0;
    double plain = 0;
    for (auto _ : state) {
        plain += seconds([&] { plainLoad(c.path); });
        open += seconds([&] {
            if (c.doc.OnOpenDocument(c.documentPath()) != TRUE)
                state.SkipWithError("the saved document does not open");
        });
    }
    state.counters["open_to_plain"] = open / plain;
}

void BM_SaveAgainstPlainSave(benchmark::State& state)
{
    Corpus& c = corpus();
    double save = 0;
    double plain = 0;
    for (auto _ : state) {
        plain += seconds([&] { plainSave(*c.doc.lxDocument, c.plainPath); });
        save += seconds([&] {
            if (!c.doc.OnSaveDocument(c.documentPath()))
                state.SkipWithError("the document does not save");
        });
    }
    state.counters["save_to_plain"] = save / plain;
}

struct ProcessRun {
    bool ok = false;
    std::string output;
    double seconds = 0;
};

// Runs argv to its end with its output read, its error output dropped.
ProcessRun runProcess(std::vector<std::string> argv)
{
    ProcessRun run;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return run;
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const bool spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t n; spawned && (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    if (spawned && ::waitpid(pid, &status, 0) == pid)
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

bool haveProgram(const char* name)
{
    return runProcess({"sh", "-c", std::string("command -v ") + name}).ok;
}

// Xournal++ reads the whole file, then renders and writes its first page as a picture: the
// nearest it comes to an open without a window.
ProcessRun xournalOpen(const fs::path& file, const fs::path& picture)
{
    return runProcess({"xournalpp", "--create-img=" + picture.string(), "--export-range=1", file.string()});
}

void BM_FreshOpen(benchmark::State& state)
{
    Corpus& c = corpus();
    const double fileMiB = double(fs::file_size(c.copyPath)) / (1024.0 * 1024.0);
    const fs::path xournal = c.folder / "lesson.xopp";
    const bool compare = haveProgram("xournalpp") && largedocument::writeXournal(xournal);
    double peak = 0, processSeconds = 0, openSeconds = 0, xournalSeconds = 0;
    for (auto _ : state) {
        const ProcessRun probe = runProcess({DOCUMENT_OPEN_PROBE, c.copyPath});
        long before = 0, hwm = 0;
        double seconds = 0;
        if (!probe.ok || std::sscanf(probe.output.c_str(), "%ld %ld %lf", &before, &hwm, &seconds) != 3) {
            state.SkipWithError("the copy does not open in a fresh process");
            break;
        }
        peak += double(hwm - before) / 1024.0;
        processSeconds += probe.seconds;
        openSeconds += seconds;
        if (compare) {
            const ProcessRun other = xournalOpen(xournal, c.folder / "page.png");
            if (!other.ok) {
                state.SkipWithError("xournalpp does not open the same strokes");
                break;
            }
            xournalSeconds += other.seconds;
        }
    }
    const double n = double(state.iterations());
    state.counters["file_MiB"] = fileMiB;
    state.counters["peak_above_start_MiB"] = peak / n;
    state.counters["peak_to_file"] = peak / n / fileMiB;
    state.counters["open_ms"] = openSeconds / n * 1000;
    state.counters["process_ms"] = processSeconds / n * 1000;
    if (compare) {
        state.counters["xournalpp_process_ms"] = xournalSeconds / n * 1000;
        state.counters["process_to_xournalpp"] = processSeconds / xournalSeconds;
    }
}

} // namespace

BENCHMARK(BM_OpenAgainstPlainLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveAgainstPlainSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FreshOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
