// The Qt widget that shows a dialog's control: the child of the dialog's window that stands at
// the control's place. For journey tests that click and type into the real widgets.
#pragma once

#include <QPoint>
#include <QWidget>

#include "platform/qt/QtHost.h"
#include "platform/ui/Dialog.h"

template <class W>
W* WidgetFor(platform::qt::QtHost& host, platform::ui::Dialog& d, int id) {
    QWidget* top = host.WidgetOf(d);
    platform::ui::Control* c = d.GetDlgItem(id);
    if (!top || !c) return nullptr;
    const QPoint at(c->GetWindowRect().left, c->GetWindowRect().top);
    for (W* w : top->findChildren<W*>()) {
        if (w->geometry().topLeft() == at) return w;
    }
    return nullptr;
}
