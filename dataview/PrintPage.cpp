// Print Page: the data view's window as it stands, stretched over the printable page. The Qt
// host prints the window's own picture; the drawing below stands in for it on a host that
// shows no real window (the headless one).
#include <algorithm>

#include "dataview/DataViewDlg.h"

using namespace platform::ui;

namespace {

// Draws the dialog's controls on a canvas, scaled from the window's pixels to the page: a
// sketch of the window for a host without real windows.
class WindowPainter {
public:
    WindowPainter(const CDataViewDlg& dialog, Canvas& canvas) : dlg_(dialog), c_(canvas) {
        const Rect client = dialog.GetClientRect();
        sx_ = client.Width() > 0 ? static_cast<double>(canvas.Width()) / client.Width() : 1;
        sy_ = client.Height() > 0 ? static_cast<double>(canvas.Height()) / client.Height() : 1;
    }

    void Paint() {
        const Rect page{0, 0, c_.Width(), c_.Height()};
        c_.FillRect(page, {240, 240, 240});
        c_.SetFont("DejaVu Sans", std::max(1, static_cast<int>(11 * sy_)));
        for (const auto& control : dlg_.Controls())
            if (control->IsWindowVisible()) PaintControl(*control);
    }

private:
    Rect Scale(const Rect& r) const {
        return {static_cast<int>(r.left * sx_), static_cast<int>(r.top * sy_),
                static_cast<int>(r.right * sx_), static_cast<int>(r.bottom * sy_)};
    }

    void Box(const Rect& r, Color fill) {
        c_.SetPen({100, 100, 100});
        c_.SetBrush(fill);
        c_.DrawRect(r);
    }

    void Text(const Rect& r, unsigned align, const std::string& text, Color color = {0, 0, 0}) {
        std::string shown;
        for (char ch : text)
            if (ch != '&') shown += ch;  // mnemonic markers are not printed
        c_.SetTextColor(color);
        c_.DrawText(r, align, shown);
    }

    void PaintControl(const Control& control) {
        const Rect r = Scale(control.GetWindowRect());
        switch (control.Type()) {
            case ControlType::Button:
                Box(r, {225, 225, 225});
                Text(r, kAlignHCenter | kAlignVCenter, control.GetWindowText());
                break;
            case ControlType::RadioButton:
            case ControlType::CheckBox: {
                const int d = std::max(2, r.Height() - 2);
                Box({r.left, r.top + 1, r.left + d, r.top + 1 + d}, {255, 255, 255});
                Text({r.left + d + 4, r.top, r.right, r.bottom}, kAlignLeft | kAlignVCenter,
                     control.GetWindowText());
                break;
            }
            case ControlType::Edit:
                Box(r, {255, 255, 255});
                Text({r.left + 2, r.top, r.right, r.bottom}, kAlignLeft | kAlignTop,
                     control.GetWindowText());
                break;
            case ControlType::ReportList:
                PaintList(static_cast<const ReportListControl&>(control), r);
                break;
            case ControlType::Chart:
                Box(r, {255, 255, 255});
                break;
            case ControlType::ScrollBar:
                Box(r, {210, 210, 210});
                break;
            default:
                Text(r, kAlignLeft | kAlignTop, control.GetWindowText());
                break;
        }
    }

    void PaintList(const ReportListControl& list, const Rect& r) {
        Box(r, {255, 255, 255});
        c_.SetClip(r);
        const int header = static_cast<int>(list.GetHeaderHeight() * sy_);
        const int rowHeight = std::max(1, static_cast<int>(list.GetRowHeight() * sy_));
        int x = r.left;
        for (int col = 0; col < list.GetColumnCount(); ++col) {
            const int w = static_cast<int>(list.GetColumnWidth(col) * sx_);
            const Rect cell{x, r.top, x + w, r.top + header};
            Box(cell, {240, 240, 240});
            Text({cell.left + 3, cell.top, cell.right, cell.bottom}, kAlignLeft | kAlignVCenter,
                 list.GetColumnText(col));
            int y = r.top + header;
            for (int item = list.GetTopIndex(); item < list.GetItemCount() && y < r.bottom;
                 ++item, y += rowHeight) {
                const bool selected = list.GetItemState(item, LVIS_SELECTED) != 0;
                const Rect row{x, y, x + w, y + rowHeight};
                if (selected) c_.FillRect(row, {0, 120, 215});
                Text({row.left + 3, row.top, row.right, row.bottom}, kAlignLeft | kAlignVCenter,
                     list.GetItemText(item, col), selected ? Color{255, 255, 255} : Color{0, 0, 0});
            }
            x += w;
        }
        c_.ClearClip();
    }

    const CDataViewDlg& dlg_;
    Canvas& c_;
    double sx_ = 1, sy_ = 1;
};

}  // namespace

PrintResult CDataViewDlg::PrintWindowContents() {
    if (!IsWindowCreated()) return PrintResult::Failed;
    PrintJob job;
    job.title = "Window Contents";
    // To the default printer without a dialog; where no printer is set up the host's print
    // dialog offers a file, and OnPrintPage tells a failure.
    job.toDefaultPrinter = true;
    PrintPage page;
    page.window = this;
    // A host may draw the page after the window went away: then the page stays blank.
    page.draw = [this, alive = AliveToken()](Canvas& canvas) {
        if (!alive.expired()) WindowPainter(*this, canvas).Paint();
    };
    job.pages.push_back(std::move(page));
    return GetHost().Print(job);
}
