// Printing through Qt's print support (QPrinter, the print dialog), which lives in the module
// varnix-qt-print.so (print/PrintModule.cpp): the program loads it, and with it the print
// support library, the first time it prints, so neither is part of its start.
#pragma once

#include <QRect>
#include <QString>
#include <functional>

#include "platform/ui/Host.h"

class QPainter;
class QWidget;

namespace platform::qt {

// A print job as the module takes it: the pages are drawn by the caller.
struct PrinterJob {
    QString title;
    bool landscape = false;
    QString pdfPath;  // not empty: printed into this PDF file, without a dialog (tests, tools)
    // Printed on the default printer without a dialog where one is set up.
    bool toDefaultPrinter = false;
    // Of the print dialog, shown also when Qt knows no printer: it offers printing to a PDF
    // file, proposed in the current folder (or the home folder) under the job's title.
    QWidget* dialogParent = nullptr;
    int pageCount = 0;
    // Draws page `index` on a painter of the printer, in the page's printable rectangle.
    std::function<void(QPainter& painter, int index, const QRect& page, int dpi)> drawPage;
};

// The module's one function: Printed, Cancelled (the dialog was closed) or Failed (no page, or
// the printer or file took none).
using PrintFunction = platform::ui::PrintResult(const PrinterJob& job);
inline constexpr char kPrintModuleName[] = "varnix-qt-print.so";
inline constexpr char kPrintFunctionName[] = "varnix_qt_print";

// The module's function, loaded at the first call from $VARNIX_PRINT_MODULE (a path of the
// module), beside the program or from lib/varnix of an installed program; nullptr when the
// module cannot be loaded, with the reason on stderr.
PrintFunction* LoadPrintFunction();

}  // namespace platform::qt
