// Answering the print dialog from a journey, counting the pages of the PDF it printed and
// comparing a printed page with a window's picture.
// The dialog (Qt's own, QPrintDialog) runs its event loop inside the call that printed, so it
// is answered from a timer of that loop, as a user does: the output file typed into its field
// with real keys, a page range set on its Copies tab with clicks and keys, then a click on
// Print (or on Cancel). A click that a window manager's late layout lets miss is given again
// every 20 ms until the dialog closes. Also for journeys of other folders.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/ChildProcess.h"
#include "platform/ui/Host.h"

namespace platform::ui {
// For GoogleTest's messages.
inline void PrintTo(PrintResult result, std::ostream* out) {
    *out << (result == PrintResult::Printed     ? "Printed"
             : result == PrintResult::Cancelled ? "Cancelled"
                                                : "Failed");
}
}  // namespace platform::ui

namespace qttest {

// What the user does in the print dialog.
struct PrintAnswer {
    QString pdfPath;   // "Print to File (PDF)" into this file; empty: Cancel
    int fromPage = 0;  // with toPage: print this range only (0: all pages)
    int toPage = 0;
    QString grabPath;          // not empty: the dialog as it came up, saved as a PNG
    bool pressReturn = false;  // with no pdfPath: Return, to print to the file it proposes
    // (or to the printer it has chosen)
    std::function<void()> whenShown = {};  // not empty: done once the dialog is up, before the answer
};

// What the dialog showed when it came up.
struct PrintDialogSeen {
    bool shown = false;
    std::string title;      // its window title
    std::string printers;   // the entries of its printer list, joined by "|"
    std::string printer;    // the entry chosen when it came up
    std::string file;       // the output file it proposed
    std::string box;        // the text of a box it showed (then closed, and the dialog cancelled)
    bool grabbed = false;   // saved to grabPath
    bool answered = false;  // the answer's keys and clicks were all given
};

namespace detail {

// The print dialog that has come up: Qt's print dialog is the QDialog that holds the printer
// list "printers" and the output file field "filename".
inline QDialog* ShownPrintDialog() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return nullptr;
    if (!dialog->findChild<QComboBox*>("printers") || !dialog->findChild<QLineEdit*>("filename"))
        return nullptr;
    return dialog;
}

inline void Retype(QWidget* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);  // select what it holds
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// Chooses the page range on the dialog's Copies tab, opened with "Options >>".
inline bool ChooseRange(QDialog& dialog, int from, int to) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text().remove('&').startsWith("Options") && b->isVisible())
            QTest::mouseClick(b, Qt::LeftButton);
    auto* tabs = dialog.findChild<QTabWidget*>("tabs");
    QWidget* copies = dialog.findChild<QWidget*>("copiesTab");
    auto* range = dialog.findChild<QRadioButton*>("printRange");
    auto* first = dialog.findChild<QSpinBox*>("from");
    auto* last = dialog.findChild<QSpinBox*>("to");
    if (!tabs || !copies || !range || !first || !last) return false;
    const int index = tabs->indexOf(copies);
    if (index < 0) return false;
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
    QTest::mouseClick(range, Qt::LeftButton, {}, QPoint(8, range->height() / 2));
    if (!range->isChecked()) return false;
    // The last page first: the first may not pass it.
    Retype(last, QString::number(to));
    Retype(first, QString::number(from));
    return first->value() == from && last->value() == to;
}

}  // namespace detail

// Answers the next print dialog that comes up; `seen` tells what it showed. The timer deletes
// itself once that dialog has closed, or when none came within 30 s.
inline QTimer* AnswerNextPrintDialog(PrintAnswer answer, std::shared_ptr<PrintDialogSeen> seen) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(
        timer, &QTimer::timeout, timer,
        [timer, answer = std::move(answer), seen = std::move(seen), dialog = QPointer<QDialog>(),
         waited]() mutable {
            if (!seen->shown && waited.hasExpired(30000)) {
                timer->stop();
                timer->deleteLater();
                return;
            }
            if (seen->shown) {
                if (!dialog || !dialog->isVisible()) {  // it has closed
                    timer->stop();
                    timer->deleteLater();
                    return;
                }
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    seen->box = box->text().toStdString();
                    box->accept();
                    answer.pressReturn = false;  // Cancel follows
                }
                if (waited.hasExpired(30000)) answer.pressReturn = false;  // Return did nothing
                if (answer.pressReturn) return;  // pressed once: the dialog prints or tells
            } else {
                QDialog* shown = detail::ShownPrintDialog();
                if (!shown) return;
                dialog = shown;
                seen->shown = true;
                seen->title = shown->windowTitle().toStdString();
                auto* printers = shown->findChild<QComboBox*>("printers");
                QStringList entries;
                for (int i = 0; i < printers->count(); ++i) entries << printers->itemText(i);
                seen->printers = entries.join('|').toStdString();
                seen->printer = printers->currentText().toStdString();
                seen->file = shown->findChild<QLineEdit*>("filename")->text().toStdString();
                if (!answer.grabPath.isEmpty())
                    seen->grabbed = shown->grab().save(answer.grabPath, "PNG");
                if (answer.whenShown) answer.whenShown();
                bool ready = true;
                if (!answer.pdfPath.isEmpty()) {
                    // The file entry is the list's last; End on the list chooses it.
                    printers->setFocus();
                    QTest::keyClick(printers, Qt::Key_End);
                    ready = printers->currentText().contains("PDF");
                    detail::Retype(shown->findChild<QLineEdit*>("filename"), answer.pdfPath);
                    if (answer.fromPage > 0)
                        ready =
                            detail::ChooseRange(*shown, answer.fromPage, answer.toPage) && ready;
                }
                seen->answered = ready;
                if (!ready) answer.pdfPath.clear();  // what it cannot do, it cancels
                if (answer.pressReturn && answer.pdfPath.isEmpty()) {
                    // Pressed from a later turn of the event loop: what it brings up (a box
                    // of the dialog's) runs in a loop of its own, where this timer answers it.
                    QWidget* focus = QApplication::focusWidget();
                    QPointer<QWidget> target = focus && shown->isAncestorOf(focus) ? focus : shown;
                    QTimer::singleShot(0, shown, [target] {
                        if (target) QTest::keyClick(target, Qt::Key_Return);
                    });
                    waited.restart();
                    return;
                }
            }
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            if (!buttons) return;
            QAbstractButton* press = buttons->button(
                answer.pdfPath.isEmpty() ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok);
            if (press) QTest::mouseClick(press, Qt::LeftButton);
        });
    timer->start();
    return timer;
}

namespace detail {

// What a tool of poppler-utils writes about a PDF file (within 30 s); "" when it cannot run or
// fails. Started by the project's ChildProcess, not QProcess: under ThreadSanitizer a program
// that starts a thread after a QProcess started its child is ended at once ("starting new
// threads after multi-threaded fork"), and the print dialog starts threads.
inline std::string PopplerOutput(const std::vector<std::string>& argv) {
    platform::ChildProcess tool;
    if (!tool.Start(argv) || !tool.WaitForExit(30000)) return {};
    const std::string output = tool.ReadAvailable();
    return tool.ExitCode() == 0 ? output : std::string();
}

}  // namespace detail

// The page count of a PDF file as poppler's pdfinfo reads it (scripts/setup installs
// poppler-utils); -1 when it cannot tell.
inline int PdfPageCount(const QString& path) {
    const QRegularExpressionMatch pages =
        QRegularExpression("^Pages:\\s+(\\d+)\\s*$", QRegularExpression::MultilineOption)
            .match(QString::fromStdString(detail::PopplerOutput({"pdfinfo", path.toStdString()})));
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// The text of one page (1-based) of a PDF file as poppler's pdftotext reads it, blanks and
// line ends at its ends dropped; "" when it cannot tell.
inline std::string PdfPageText(const QString& path, int page) {
    const std::string number = std::to_string(page);
    return QString::fromStdString(detail::PopplerOutput({"pdftotext", "-f", number, "-l", number,
                                                         path.toStdString(), "-"}))
        .trimmed()
        .toStdString();
}

// The first page of a PDF file as poppler's pdftoppm renders it at `dpi`, saved beside it as
// <path>-page.png; a null image when it cannot.
inline QImage PdfPagePicture(const QString& path, int dpi = 72) {
    const std::string prefix = path.toStdString() + "-page";
    detail::PopplerOutput({"pdftoppm", "-png", "-r", std::to_string(dpi), "-f", "1", "-l", "1",
                           "-singlefile", path.toStdString(), prefix});
    return QImage(QString::fromStdString(prefix + ".png"));
}

// The part of a printed page inside its white margins (a null image for a blank page).
inline QImage TrimMargins(const QImage& page) {
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    QRect ink;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            if (qRed(p) < 250 || qGreen(p) < 250 || qBlue(p) < 250) ink |= QRect(x, y, 1, 1);
        }
    return ink.isEmpty() ? QImage() : rgb.copy(ink);
}

// The normalised cross-correlation of two pictures' grey levels, the second stretched to the
// first's size: 1 for the same picture, near 0 for unrelated ones (0 when one is missing or
// flat).
inline double PictureCorrelation(const QImage& a, const QImage& b) {
    if (a.isNull() || b.isNull()) return 0;
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage gb = b.convertToFormat(QImage::Format_RGB32)
                          .scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_Grayscale8);
    const double n = double(ga.width()) * ga.height();
    double sumA = 0, sumB = 0;
    for (int y = 0; y < ga.height(); ++y)
        for (int x = 0; x < ga.width(); ++x) {
            sumA += ga.constScanLine(y)[x];
            sumB += gb.constScanLine(y)[x];
        }
    const double meanA = sumA / n, meanB = sumB / n;
    double ab = 0, aa = 0, bb = 0;
    for (int y = 0; y < ga.height(); ++y)
        for (int x = 0; x < ga.width(); ++x) {
            const double da = ga.constScanLine(y)[x] - meanA, db = gb.constScanLine(y)[x] - meanB;
            ab += da * db;
            aa += da * da;
            bb += db * db;
        }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// How well the first page of a printed PDF shows a window: the page trimmed of its margins
// against the window's picture stretched to the same size (PictureCorrelation).
inline double PageMatchesPicture(const QString& pdf, const QImage& window) {
    return PictureCorrelation(TrimMargins(PdfPagePicture(pdf)), window);
}

}  // namespace qttest
