// Opening and saving the large document (200 pages, 50,000 strokes) through the whiteboard
// document, next to the plain archive load and save of the same file in the same run. The
// document's checks, guard and atomic write should add at most 5 percent (open_to_plain and
// save_to_plain at most 1.05). peak_open_MiB is how far an open raises the process's peak
// memory, measured in a child process, next to the plain load's.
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
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// How far work raises the peak resident memory of a fresh child of this process, in MiB.
double peakRiseMiB(const std::function<void()>& work)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        work();
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        const double rise = double(after.ru_maxrss - before.ru_maxrss) / 1024.0;
        (void)::write(pipeFds[1], &rise, sizeof rise);
        ::_exit(0);
    }
    double rise = -1;
    (void)::read(pipeFds[0], &rise, sizeof rise);
    ::waitpid(pid, nullptr, 0);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return rise;
}

void BM_PeakMemoryOfOpen(benchmark::State& state)
{
    Corpus& c = corpus();
    double open = 0;
    double plain = 0;
    for (auto _ : state) {
        open = peakRiseMiB([&] {
            QuietDocumentHost host;
            CQuorNoteDoc fresh(host);
            if (fresh.OnOpenDocument(QString::fromStdString(c.copyPath)) != TRUE)
                std::abort();
        });
        plain = peakRiseMiB([&] { plainLoad(c.copyPath); });
        if (open < 0)
            state.SkipWithError("the copy does not open");
    }
    state.counters["peak_open_MiB"] = open;
    state.counters["peak_plain_load_MiB"] = plain;
}

} // namespace

BENCHMARK(BM_OpenAgainstPlainLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveAgainstPlainSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PeakMemoryOfOpen)->Unit(benchmark::kMillisecond)->Iterations(1);
