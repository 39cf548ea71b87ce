// The module varnix-qt-print.so: the Qt host's printing with Qt's print support, loaded the
// first time the program prints (QtPrint.h).
#include <QPageRanges>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/qt/LastFrame.h"
#include "platform/qt/QtPrint.h"

using platform::ui::PrintResult;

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
    } else {
        // Shown whether or not Qt lists a printer: without one it offers "Print to File
        // (PDF)" (the unix dialog), and the user decides.
        platform::qt::HidesAfterLastFrame<QPrintDialog> dialog(&printer, job.dialogParent);
        dialog.setMinMax(1, job.pageCount);
        if (dialog.exec() != QDialog::Accepted) return PrintResult::Cancelled;
        if (printer.printRange() == QPrinter::PageRange) chosen = printer.pageRanges();
    }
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
    return painter.end() && taken ? PrintResult::Printed : PrintResult::Failed;
}
