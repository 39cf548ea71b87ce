// A second anchor of the start-up benchmark, for information only: the smallest Qt program
// that shows a window with one line of text (a QLabel), built like Varnix. It runs until it
// is killed.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("One line of text"));
    window.setWindowTitle("Qt window with a line of text");
    window.resize(640, 480);
    window.show();
    return application.exec();
}
