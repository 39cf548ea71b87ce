// Checks on real windows that the keyboard can be seen at work: every tab stop draws the focus
// when Tab brings it there, every label's mnemonic is underlined and Alt+letter moves the focus
// to the control after the label. Keys are real key events to the focused widget (QTest); the
// widgets are grabbed before and after. For the registry-wide checks and the journeys.
#pragma once

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <string>
#include <vector>

#include "platform/qt/QtHost.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"

namespace qttest {

inline void SettleEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The widget that shows the control the focus widget belongs to (a combo box for its line
// edit), or the focus widget itself when it shows no control (the sheet's tab strip).
inline QWidget* FocusStop() {
    QWidget* w = QApplication::focusWidget();
    if (!w) return nullptr;
    const QVariant binding = w->property("varnixBinding");
    if (!binding.isValid()) return w;
    while (w->parentWidget() && w->parentWidget()->property("varnixBinding") == binding)
        w = w->parentWidget();
    return w;
}

// The control a widget of a window shows, found through the window's dialog and its pages.
inline platform::ui::Control* ControlOf(platform::ui::Dialog& window, QWidget* widget) {
    std::vector<platform::ui::Dialog*> dialogs = {&window};
    if (auto* sheet = dynamic_cast<platform::ui::PropertySheet*>(&window))
        for (int i = 0; i < sheet->GetPageCount(); ++i) dialogs.push_back(sheet->GetPage(i));
    for (platform::ui::Dialog* d : dialogs)
        for (const auto& c : d->Controls())
            if (platform::qt::QtHost::WidgetOfControl(*c) == widget) return c.get();
    return nullptr;
}

inline std::string Describe(platform::ui::Dialog& window, QWidget* widget) {
    if (!widget) return "no widget";
    if (platform::ui::Control* c = ControlOf(window, widget))
        return "control " + std::to_string(c->GetDlgCtrlID()) + " \"" + c->GetWindowText() + "\" (" +
               widget->metaObject()->className() + ")";
    return widget->metaObject()->className();
}

inline void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
    SettleEvents();
}

// Brings a shown window to the front with the keyboard; false when it does not become active.
// A window manager gives a new window the focus a moment after it is shown: wait until the
// keyboard's focus is in the window.
inline bool Activate(QWidget* top) {
    top->activateWindow();
    return QTest::qWaitFor(
        [top] {
            QWidget* focus = QApplication::focusWidget();
            return QApplication::activeWindow() == top && (!focus || focus->window() == top);
        },
        3000);
}

// Pixels that a user sees change from one image to the other: a colour channel moved by more
// than a fifth of its range (a selection's shade turning from one blue to the next is no
// focus one can see).
inline int VisiblyChangedPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            n += d > 48 ? 1 : 0;
        }
    return n;
}

// Tab goes round the window's stops; each one, when Tab brings the focus to it, must draw so
// that the user sees it: a few pixels (a caret's line at least) clearly unlike the same widget
// without the focus (grabbed just before that Tab). Returns what is wrong, one line per stop
// (empty when every stop shows the focus).
inline std::vector<std::string> StopsThatHideTheFocus(platform::qt::QtHost& host,
                                                      platform::ui::Dialog& window) {
    std::vector<std::string> faults;
    QWidget* top = host.WidgetOf(window);
    if (!top) return {"the window is not shown"};
    if (!Activate(top)) return {"the window does not become active"};
    if (window.Controls().empty()) return {};  // an empty window (the host) has no stop
    // Once round to learn the stops, in Tab's order: until a stop comes again.
    std::vector<QWidget*> stops;
    for (int i = 0; i < 300; ++i) {
        PressKey(top, Qt::Key_Tab);
        QWidget* stop = FocusStop();
        if (!stop || stop->window() != top) {
            QWidget* active = QApplication::activeWindow();
            return {"Tab moved the focus out of the window (Tab " + std::to_string(i + 1) +
                    ": the focus on " + (stop ? stop->metaObject()->className() : "nothing") +
                    ", the active window " +
                    (active ? active->windowTitle().toStdString() : std::string("none")) + ")"};
        }
        if (std::find(stops.begin(), stops.end(), stop) != stops.end()) {
            // Start the second round where the first one closed its circle.
            stops.erase(stops.begin(), std::find(stops.begin(), stops.end(), stop));
            break;
        }
        stops.push_back(stop);
    }
    if (stops.empty()) return {"the window has no tab stop"};
    // The focus is on stops[0]: round again, the widget grabbed before and after its Tab.
    const std::size_t n = stops.size();
    for (std::size_t k = 1; k <= n; ++k) {
        QWidget* stop = stops[k % n];
        if (n == 1) {
            // The only stop: without the focus while nothing in the window has it.
            window.SetFocus(static_cast<platform::ui::Control*>(nullptr));
            top->setFocus(Qt::OtherFocusReason);
            SettleEvents();
        }
        const QImage before = stop->grab().toImage();
        PressKey(top, Qt::Key_Tab);
        if (FocusStop() != stop) {
            faults.push_back(Describe(window, stop) + ": Tab did not bring the focus back");
            continue;
        }
        const QImage after = stop->grab().toImage();
        if (VisiblyChangedPixels(before, after) < 8)
            faults.push_back(Describe(window, stop) + ": the focus is not drawn");
    }
    return faults;
}

// Pixels of row y that are clearly darker in `a` than in `b`, less those clearly lighter (a
// disabled label's grey text counts as well as black).
inline int DarkerPixelsInRow(const QImage& a, const QImage& b, int y) {
    int n = 0;
    for (int x = 0; x < a.width(); ++x) {
        const int d = qGray(b.pixel(x, y)) - qGray(a.pixel(x, y));
        n += d > 32 ? 1 : d < -32 ? -1 : 0;
    }
    return n;
}

// Empty when a label's (or group box's) mnemonic shows as an underline: the widget with its
// text drawn differently from the same text without the '&', in a line or two only (an
// ampersand drawn as a glyph moves the whole text).
inline std::string MnemonicIsUnderlined(platform::ui::Control& label) {
    QWidget* w = platform::qt::QtHost::WidgetOfControl(label);
    if (!w) return "no widget";
    const std::string text = label.GetWindowText();
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            plain += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            plain += "&&";  // a plain ampersand stays one
            ++i;
        }
    }
    const QImage with = w->grab().toImage();
    label.SetWindowText(plain);
    SettleEvents();
    const QImage without = w->grab().toImage();
    label.SetWindowText(text);
    SettleEvents();
    if (with.size() != without.size()) return "the widget changed its size";
    // An underline darkens a few pixels of one or two rows; the same text moved by a pixel or
    // drawn with other antialiasing darkens none on the whole; an ampersand drawn as a glyph
    // darkens many more, over the text's height.
    int gained = 0, underline = 0;
    for (int y = 0; y < with.height(); ++y) {
        const int more = DarkerPixelsInRow(with, without, y);
        gained += more;
        underline = std::max(underline, more);
    }
    if (underline < 3) return "no underline drawn";
    if (gained - underline > 8)
        return "drawn as a different text, not an underline (" + std::to_string(gained) +
               " more dark pixels)";
    return "";
}

// For every shown label and group box of `page` (the window itself or a page of its sheet) with
// a mnemonic: its underline shows, and Alt+letter, pressed while the focus is elsewhere, puts
// the focus on the next usable tab stop after the label in the template's order. A letter that
// several labels or buttons share moves the focus among them in turn; those are left out.
inline std::vector<std::string> LabelsThatFailTheirMnemonic(platform::qt::QtHost& host,
                                                            platform::ui::Dialog& window,
                                                            platform::ui::Dialog& page) {
    using namespace platform::ui;
    std::vector<std::string> faults;
    QWidget* top = host.WidgetOf(window);
    if (!top) return {"the window is not shown"};
    if (!Activate(top)) return {"the window does not become active"};
    std::vector<Dialog*> scope = {&page};
    if (&page != &window) scope.push_back(&window);  // the sheet's buttons share the letters
    auto letterCount = [&](char letter) {
        int n = 0;
        for (Dialog* d : scope)
            for (const auto& c : d->Controls())
                if (c->IsWindowVisible() && platform::ui::MnemonicOf(c->GetWindowText()) == letter) ++n;
        return n;
    };
    const auto& controls = page.Controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        Control& label = *controls[i];
        if (label.Type() != ControlType::Static && label.Type() != ControlType::GroupBox) continue;
        const char letter = platform::ui::MnemonicOf(label.GetWindowText());
        if (!std::isalnum(static_cast<unsigned char>(letter)) || !label.IsWindowVisible()) continue;
        const std::string name = "label " + std::to_string(label.GetDlgCtrlID()) + " \"" +
                                 label.GetWindowText() + "\"";
        if (std::string why = MnemonicIsUnderlined(label); !why.empty())
            faults.push_back(name + ": " + why);
        Control* next = nullptr;
        for (std::size_t k = i + 1; k < controls.size() && !next; ++k) {
            Control& c = *controls[k];
            const bool stop = c.Type() != ControlType::Static && c.Type() != ControlType::GroupBox &&
                              c.Type() != ControlType::Picture && c.Type() != ControlType::Progress &&
                              c.Type() != ControlType::Chart;
            if (stop && c.IsUsable() && (c.GetStyle() & WS_TABSTOP)) next = &c;
        }
        if (!next || letterCount(letter) > 1) continue;
        // From a stop that is not the target: the first usable stop of the page (else of its
        // sheet) that is not it.
        bool moved = false;
        for (Dialog* d : scope)
            for (const auto& c : d->Controls())
                if (!moved && c.get() != next && c->IsUsable() && (c->GetStyle() & WS_TABSTOP) &&
                    platform::qt::QtHost::WidgetOfControl(*c)) {
                    d->SetFocus(c.get());
                    moved = true;
                }
        SettleEvents();
        if (page.GetFocus() == next) {
            faults.push_back(name + ": no other stop to start from");
            continue;
        }
        const int key = std::isdigit(static_cast<unsigned char>(letter)) ? Qt::Key_0 + (letter - '0')
                                                                         : Qt::Key_A + (letter - 'a');
        PressKey(top, static_cast<Qt::Key>(key), Qt::AltModifier);
        QWidget* target = platform::qt::QtHost::WidgetOfControl(*next);
        if (page.GetFocus() != next || FocusStop() != target)
            faults.push_back(name + ": Alt+" + std::string(1, letter) +
                             " did not move the focus to " + Describe(window, target));
    }
    return faults;
}

}  // namespace qttest
