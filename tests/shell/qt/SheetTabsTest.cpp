// The program's sheet with every page of the shipped configuration on: the tabs that do
// not fit in one row stack in rows, every title whole inside the window; a real click on a tab
// of any row selects its page and brings that row next to the page; Ctrl+Tab still goes
// through every page; on every page each stop draws the focus and each label's mnemonic is
// underlined and moves the focus. The sheet is grabbed to shell-grabs/sheet-tabs*.png. Runs on whatever
// platform Qt is given (offscreen in the test run, an X server with or without a window
// manager): nothing here asks the window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "EveryPageSheet.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/WindowWidgets.h"
#include "platform/ui/PropertySheet.h"
#include "tests/platform/qt/KeyboardCues.h"

namespace {

using namespace platform::ui;
using platform::qt::SheetTabBar;

void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// What keeps a tab title from being seen whole: outside the bar or the window, overlapping
// another tab, or narrower than its text.
std::vector<std::string> TitlesNotWhole(const SheetTabBar& bar) {
    std::vector<std::string> faults;
    const QWidget* window = bar.window();
    const QFontMetrics fm(bar.font());
    for (int i = 0; i < bar.count(); ++i) {
        const std::string title = bar.tabText(i).toStdString();
        const QRect area = bar.TabArea(i);
        if (!bar.rect().contains(area)) faults.push_back(title + ": outside the tab strip");
        const QRect inWindow(bar.mapTo(window, area.topLeft()), area.size());
        if (!window->rect().contains(inWindow)) faults.push_back(title + ": outside the window");
        for (int k = 0; k < i; ++k)
            if (bar.TabArea(k).intersects(area))
                faults.push_back(title + ": overlaps " + bar.tabText(k).toStdString());
        QStyleOptionTab option;
        option.initFrom(&bar);
        option.rect = area;
        option.text = bar.tabText(i);
        option.shape = bar.shape();
        const QRect text = bar.style()->subElementRect(QStyle::SE_TabBarTabText, &option, &bar);
        if (text.width() < fm.horizontalAdvance(bar.tabText(i)))
            faults.push_back(title + ": its text is cut (" + std::to_string(text.width()) +
                             " pixels for " + std::to_string(fm.horizontalAdvance(bar.tabText(i))) +
                             ")");
    }
    return faults;
}

class TabsApplication : public shellqt::EveryPageApplication {
public:
    explicit TabsApplication(const std::string& outDir) : out_(outDir) {}
    bool checked = false;

private:
    void OnSheet(platform::qt::QtHost& host, PropertySheet& sheet) override {
        checked = true;
        QWidget* top = host.WidgetOf(sheet);
        ASSERT_NE(top, nullptr);
        auto* bar = top->findChild<SheetTabBar*>();
        ASSERT_NE(bar, nullptr);
        // Every page the program has is on in the shipped configuration.
        ASSERT_EQ(bar->count(), sheet.GetPageCount());
        ASSERT_GE(bar->count(), 10);
        EXPECT_GE(bar->RowCount(), 2);  // their titles do not fit in one row
        for (const std::string& fault : TitlesNotWhole(*bar)) ADD_FAILURE() << fault;
        EXPECT_TRUE(host.GrabToPng(sheet, out_ + "/sheet-tabs.png"));

        // A real click on a tab of the row away from the page.
        int far = -1;
        for (int i = 0; i < bar->count() && far < 0; ++i)
            if (bar->TabArea(i).top() == 0 && bar->TabArea(i).bottom() < bar->height() - 1) far = i;
        ASSERT_GE(far, 0) << "no tab in a row away from the page";
        QTest::mouseClick(bar, Qt::LeftButton, {}, platform::qt::TabClickPoint(*bar, far));
        Settle();
        EXPECT_EQ(sheet.GetActiveIndex(), far);
        EXPECT_EQ(bar->currentIndex(), far);
        EXPECT_EQ(bar->TabArea(far).bottom(), bar->height() - 1) << "its row is not next to the page";
        for (const std::string& fault : TitlesNotWhole(*bar)) ADD_FAILURE() << fault;
        EXPECT_TRUE(host.GrabToPng(sheet, out_ + "/sheet-tabs-after-click.png"));

        // Ctrl+Tab from the page goes through every page in order, round to the first again.
        const int start = sheet.GetActiveIndex();
        for (int k = 1; k <= bar->count(); ++k) {
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : top;
            QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
            Settle();
            EXPECT_EQ(sheet.GetActiveIndex(), (start + k) % bar->count()) << "Ctrl+Tab " << k;
            EXPECT_EQ(bar->currentIndex(), sheet.GetActiveIndex());
        }

        // On every page of the program: each stop draws the focus when Tab brings it there,
        // each label's mnemonic is underlined and moves the focus after the label.
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            ASSERT_TRUE(sheet.SetActivePage(i));
            Settle();
            PropertyPage& page = *sheet.GetPage(i);
            SCOPED_TRACE(page.GetTitle());
            for (const std::string& fault : qttest::StopsThatHideTheFocus(host, sheet))
                ADD_FAILURE() << fault;
            for (const std::string& fault : qttest::LabelsThatFailTheirMnemonic(host, sheet, page))
                ADD_FAILURE() << fault;
        }
    }
    std::string out_;
};

TEST(SheetTabs, EveryPageOnStacksTheTabsInRowsEveryTitleWhole) {
    shellqt::SheetRig rig;
    TabsApplication application(rig.out);
    EXPECT_EQ(rig.Run(application), 0);
    EXPECT_TRUE(application.checked);
}

}  // namespace
