// The widgets that show one dialog, page or sheet of the UI model, kept in step with it both
// ways: the model's changes reach the widgets through its views; the user's input goes back as
// the model's user actions (UserClick, UserSetText...), so notifications are the model's own.
#pragma once

#include <QDialog>
#include <QStringList>
#include <QTabBar>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/qt/Binding.h"
#include "platform/qt/LastFrame.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"

class QKeyEvent;
class QTabWidget;

namespace platform::qt {

class WindowHost;

// Maps a Qt key to the model's virtual key; 0 when it has none.
int VirtualKeyOf(int qtKey);
// The letter or digit of an Alt key press (a mnemonic), lower case; 0 for other keys.
char MnemonicKey(const QKeyEvent* event);
// A key that moves the focus makes the widget's window draw the focus from then on.
void ShowKeyboardCues(QWidget& widget, const QKeyEvent* event);

// A sheet's tab strip that stacks its tabs in rows when they do not fit in one, as the sheets
// of the original platform do: every title whole, each row of several stretched to the strip's
// width, the row of the selected tab next to the page (the rows turn round when another row's
// tab is chosen). A click on any tab of any row selects it; keys are the sheet's.
class SheetTabBar : public QTabBar {
public:
    explicit SheetTabBar(QWidget* parent = nullptr);
    // The width the rows fill (the page's).
    void SetStripWidth(int width);
    int RowCount() const;
    int RowHeight() const;
    // Where tab `index` is drawn and clicked, in the bar's coordinates.
    QRect TabArea(int index) const;

protected:
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Each tab's row (0 the first tabs) and place in it; the rows' count.
    struct Rows {
        std::vector<int> row;
        std::vector<QRect> rect;  // in row 0's band
        int count = 1;
    };
    Rows LayOut() const;

    int stripWidth_ = 0;
};

// The height the tabs take, stacked in rows, in a strip `width` wide; 0 while one row holds them.
int SheetTabStripHeight(const QStringList& titles, int width, const QFont& font);
// Where a test clicks tab `index` of a sheet's tab bar.
QPoint TabClickPoint(const QTabBar& bar, int index);

// The client area of one dialog or page: a widget per control at the control's geometry.
class ClientArea : public QWidget, public platform::ui::WindowView, public BindingArea {
public:
    ClientArea(WindowHost& host, platform::ui::Dialog& dialog, QWidget* parent);
    ~ClientArea() override;

    void WindowChanged(platform::ui::Dialog& dialog, platform::ui::WindowChange what,
                       platform::ui::Control* control) override;
    // The model is going away: stop showing it.
    void Detach();
    platform::ui::Dialog* Model() const { return dialog_; }
    // Told of window changes (the top window shows caption, pages and the like).
    std::function<void(platform::ui::WindowChange)> onWindowChange;

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Binding side: watches a widget for focus and keys on behalf of a control.
    void Watch(QWidget* widget, Binding* binding) override;
    void Unwatch(QWidget* widget);
    WindowHost& Host() const override { return host_; }
    QWidget* AreaWidget() override { return this; }
    // Puts the widgets' focus where the model has it.
    void ShowFocus();

private:
    void AddBinding(platform::ui::Control& control);
    void RemoveBinding(platform::ui::Control* control);
    // A key that reached `watched` (the binding's widget or a child of it): the dialog's keys
    // go to the model; false leaves the key to the widget.
    bool HandleKey(Binding* binding, QObject* watched, QKeyEvent* event);

    WindowHost& host_;
    platform::ui::Dialog* dialog_;
    std::vector<std::unique_ptr<Binding>> bindings_;
};

// A top-level window: a dialog, or a sheet with its tabs. With an owner it stays in front of
// that window (a dialog of the window manager's, transient for the owner); without one it is
// a window of its own (the host, the sheet).
class TopWindow : public QDialog {
public:
    TopWindow(WindowHost& host, platform::ui::Dialog& dialog, QWidget* owner = nullptr);
    ~TopWindow() override;

    void Detach();
    platform::ui::Dialog* Model() const { return dialog_; }
    ClientArea* Area() const { return area_; }
    // The client area of a page of this sheet (nullptr when not built).
    ClientArea* PageArea(const platform::ui::PropertyPage* page) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    // The window manager minimised or restored the window: the model follows.
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // On Wayland it hides once its last frame was shown (LastFrame.h), the pages' work held
    // meanwhile: its dialog is half ended.
    void setVisible(bool visible) override;
    // The window's system menu items (Minimize, About...) on a right click in the window.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void SyncWindow();
    void SyncPages();
    void SyncActivePage();
    // The model's focus: the tab strip, or the active page's control.
    void ShowFocus();
    // An empty client area (the host's) appears once the window has mapped.
    void ShowEmptyAreaAfterMap();

    WindowHost& host_;
    platform::ui::Dialog* dialog_;
    platform::ui::PropertySheet* sheet_;
    ClientArea* area_;
    QTabWidget* tabs_ = nullptr;
    std::vector<platform::ui::PropertyPage*> shownPages_;
    std::vector<ClientArea*> pageAreas_;
    bool syncing_ = false;
    bool owned_;
    Qt::WindowFlags flags_;  // the flags last set (Qt adds its own to windowFlags())
};

}  // namespace platform::qt
