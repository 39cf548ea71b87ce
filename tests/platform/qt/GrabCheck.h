// Checks on grabbed windows: a control's text is drawn with real glyphs of an installed font.
#pragma once

#include <QImage>
#include <QRect>
#include <string>

#include "platform/qt/QtHost.h"
#include "platform/ui/Dialog.h"

namespace qttest {

// Pixels dark enough to be text.
inline int DarkPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 80) ++n;
    return n;
}

// Empty when the control's text shows as glyphs, else what is wrong. The control's area must
// hold dark pixels, and two texts that differ in one letter must look different there: with no
// usable font a window shows nothing, or the same box for every letter.
inline std::string TextIsDrawn(platform::qt::QtHost& host, platform::ui::Dialog& dialog, int id) {
    platform::ui::Control* control = dialog.GetDlgItem(id);
    if (control == nullptr) return "no control " + std::to_string(id);
    const platform::ui::Rect r = control->GetWindowRect();
    const QRect area(r.left, r.top, r.Width(), r.Height());
    const std::string before = control->GetWindowText();
    control->SetWindowText("Connected");
    const QImage one = host.Grab(dialog).copy(area);
    control->SetWindowText("Cxnnected");
    const QImage other = host.Grab(dialog).copy(area);
    control->SetWindowText(before);
    if (one.isNull() || other.isNull()) return "nothing grabbed";
    if (DarkPixels(one) < 20) return "no text drawn in control " + std::to_string(id);
    if (one == other) return "letters all look alike in control " + std::to_string(id);
    return "";
}

}  // namespace qttest
