// The module varnix-qt-print.so: the Qt host's printing with Qt's print support, loaded the
// first time the program prints (QtPrint.h).
#include <QDir>
#include <QPageRanges>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include "platform/qt/LastFrame.h"
#include "platform/qt/QtPrint.h"

using platform::ui::PrintResult;

namespace {

// The PDF file the print dialog proposes: the job's title in the current folder when that lies
// in the home folder, else in the home folder. Qt's dialog proposes so on X only; elsewhere
// (Wayland) it would propose the folder itself, which no print can write.
QString ProposedPdfFile(const QString& title) {
    const QString home = QDir::homePath(), current = QDir::currentPath();
    const bool inHome = current == home || current.startsWith(home + '/');
    return QDir(inHome ? current : home).filePath((title.isEmpty() ? "print" : title) + ".pdf");
}

}  // namespace

extern "C" __attribute__((visibility("default"))) PrintResult varnix_qt_print(
    const platform::qt::PrinterJob& job) {
    if (job.pageCount <= 0 || !job.drawPage) return PrintResult::Failed;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.title);
    printer.setPageOrientation(job.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPageRanges chosen;  // empty: every page
    if (!job.pdfPath.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(job.pdfPath);
    } else if (const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
               job.toDefaultPrinter && !defaultPrinter.isNull()) {
        printer.setPrinterName(defaultPrinter.printerName());
    } else {
        // Shown whether or not Qt lists a printer: without one it offers "Print to File
        // (PDF)" (the unix dialog), and the user decides.
        // The file for "Print to File"; the default printer, where there is one, stays chosen.
        printer.setOutputFileName(ProposedPdfFile(job.title));
        if (!defaultPrinter.isNull()) printer.setPrinterName(defaultPrinter.printerName());
        platform::qt::HidesAfterLastFrame<QPrintDialog> dialog(&printer, job.dialogParent);
        dialog.setMinMax(1, job.pageCount);
        if (dialog.exec() != QDialog::Accepted) return PrintResult::Cancelled;
        if (printer.printRange() == QPrinter::PageRange) chosen = printer.pageRanges();
    }
    // A job for a printer goes to the print system (CUPS) as the painter ends; Qt keeps what
    // CUPS answered to itself, and end() is true also where the queue refused the job or the
    // printer is gone. CUPS keeps the last answer of each thread: the job went on this one.
    // A file (PDF) is written by Qt itself.
    const bool toPrintSystem =
        printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty();
    QPainter painter;
    if (!painter.begin(&printer)) return PrintResult::Failed;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    bool started = false, taken = true;
    for (int i = 0; i < job.pageCount && taken; ++i) {
        if (!chosen.isEmpty() && !chosen.contains(i + 1)) continue;
        if (started) taken = printer.newPage();
        if (taken) job.drawPage(painter, i, page, printer.resolution());
        started = true;
    }
    if (!painter.end() || !taken) return PrintResult::Failed;
    // Without a printer's name Qt hands the print system nothing.
    if (toPrintSystem && (printer.printerName().isEmpty() ||
                          cupsLastError() >= IPP_STATUS_REDIRECTION_OTHER_SITE))
        return PrintResult::Failed;
    return PrintResult::Printed;
}
