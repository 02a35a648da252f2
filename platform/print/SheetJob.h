#pragma once
// Inside this layer: a job's two steps run onto a Qt printer (the printer itself, a PDF file
// or a preview's pages), each sheet turned first when landscape answers for it.

#include "platform/print/Printer.h"

#include <functional>

class QPrinter;

namespace print {

int PrintSheetsOnto(QPrinter& printer, PrintInfo& info, const BeginJob& begin, const PrintSheet& sheet,
    const std::function<bool(unsigned)>& landscape = {});

} // namespace print
