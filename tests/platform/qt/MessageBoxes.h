// Answering the program's message boxes from a journey. A box runs its own event loop inside
// the call that showed it, so it is answered from a timer of that loop, with a real click on
// one of its buttons. A box that a window manager has not laid out yet may miss the click:
// it is clicked again every 20 ms until it closes, and read only once.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

namespace qttest {

// Reads a box that has come up and tells which of its buttons to press.
using BoxReader = std::function<QMessageBox::StandardButton(QMessageBox&)>;

namespace detail {

// A box one answerer took is left alone by the others, so answerers started one after another
// take the boxes one after another.
inline constexpr char kTaken[] = "qttest-answered";

inline QTimer* Answer(BoxReader read, bool every) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(
        timer, &QTimer::timeout, timer,
        [timer, every, read = std::move(read), box = QPointer<QMessageBox>(),
         button = QMessageBox::NoButton, taken = false]() mutable {
            if (taken && (!box || !box->isVisible())) {  // the box it answered has closed
                if (!every) {
                    timer->stop();
                    timer->deleteLater();
                    return;
                }
                taken = false;
            }
            if (!taken) {
                auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!shown || !shown->isVisible() || shown->property(kTaken).toBool()) return;
                shown->setProperty(kTaken, true);
                box = shown;
                taken = true;
                button = read(*shown);
            }
            if (QAbstractButton* pressed = box->button(button))
                QTest::mouseClick(pressed, Qt::LeftButton);
        });
    timer->start();
    return timer;
}

}  // namespace detail

// Answers the next message box that comes up. The timer deletes itself once that box has
// closed; a test whose reader holds its locals keeps it in a QPointer and ends it sooner.
inline QTimer* AnswerNextBox(BoxReader read) { return detail::Answer(std::move(read), false); }

// Answers every message box that comes up until the returned timer is deleted.
inline QTimer* AnswerEveryBox(BoxReader read) { return detail::Answer(std::move(read), true); }

}  // namespace qttest
