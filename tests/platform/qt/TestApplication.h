// The QApplication of a test program of real Qt widgets.
#pragma once

#include <QApplication>
#include <string>

namespace qttest {

// The program's QApplication, made at the first call under the program's name (its windows'
// application name, the Wayland app id); later calls give the same one.
inline QApplication& EnsureApplication(const char* programName) {
    static int argc = 1;
    static std::string name;
    static char* argv[] = {nullptr, nullptr};
    if (!QApplication::instance()) {
        name = programName;
        argv[0] = name.data();
        new QApplication(argc, argv);
    }
    return *static_cast<QApplication*>(QApplication::instance());
}

}  // namespace qttest
