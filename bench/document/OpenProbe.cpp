// Opens one document through the whiteboard document in a process of its own and prints what
// the open cost: "<resident KiB before> <peak resident KiB after> <seconds>". The document
// benchmark runs it, so that the memory counted is the open's and nothing the benchmark held.
#include "canvas/document/CodingObject.h"
#include "canvas/graphics/Graphic.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/testing/QuietHosts.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

long statusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    Graphic::GraphicInit();
    CodingObject::RegisterRunTimeClasses();
    QuietDocumentHost host;
    CQuorNoteDoc document(host);
    const long before = statusKilobytes("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    if (document.OnOpenDocument(QString::fromLocal8Bit(argv[1])) != TRUE)
        return 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld %ld %.6f\n", before, statusKilobytes("VmHWM:"), seconds);
    return 0;
}
