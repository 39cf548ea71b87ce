// The module varnix-qt-print.so: the Qt host's printing with Qt's print support, loaded the
// first time the program prints (QtPrint.h).
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/qt/QtPrint.h"

extern "C" __attribute__((visibility("default"))) bool varnix_qt_print(
    const platform::qt::PrinterJob& job) {
    if (job.pageCount <= 0 || !job.drawPage) return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.title);
    printer.setPageOrientation(job.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!job.pdfPath.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(job.pdfPath);
    } else {
        if (QPrinterInfo::availablePrinters().isEmpty()) return false;  // no printer
        QPrintDialog dialog(&printer, job.dialogParent);
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    for (int i = 0; i < job.pageCount; ++i) {
        if (i > 0) printer.newPage();
        job.drawPage(painter, i, page, printer.resolution());
    }
    return painter.end();
}
