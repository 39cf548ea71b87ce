// The anchor of the start-up benchmark: the smallest Qt window program, built with the same
// compiler and flags as Varnix. It shows one empty window and runs until it is killed.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare Qt window");
    window.resize(640, 480);
    window.show();
    return application.exec();
}
