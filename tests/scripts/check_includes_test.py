#!/usr/bin/env python3
"""scripts/check-includes on small trees: each keeps or breaks one rule of the readmes."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "check-includes")

# A tree of three layers: base at the bottom, ui on it, app on top.
LAYERS = {
    "base/readme.md": "# base\nMay include: nothing.\n",
    "base/Text.h": "#pragma once\n#include <string>\n",
    "ui/readme.md": "# ui\nMay include: base. The texts.\n",
    "ui/Dialog.h": '#pragma once\n#include "base/Text.h"\n',
    "ui/widgets/Button.h": '#include "ui/Dialog.h"\n#include "Local.h"\n',
    "ui/widgets/Local.h": "",
    "app/readme.md": "# app\nMay include: ui, base, libusb. Qt too.\n",
    "app/main.cpp": '#include "ui/widgets/Button.h"\n#include <usb.h>\n#include "usb.h"\n',
    "app/CMakeLists.txt": "add_executable(program main.cpp)\n"
                          "target_link_libraries(program PRIVATE ui_lib)\n",
    "ui/CMakeLists.txt": "add_library(ui_lib STATIC Dialog.h)  # links base_lib below\n"
                         "target_link_libraries(ui_lib PUBLIC base_lib)\n",
    "base/CMakeLists.txt": "add_library(base_lib STATIC Text.h)\n",
}

# name, files changed or added (None removes), text the report must hold ("" for a pass)
CASES = [
    ("the three layers pass", {}, ""),
    ("a lower layer including a higher one fails, naming the file and line",
     {"base/Text.h": '#pragma once\n\n#include "ui/Dialog.h"\n'},
     "base/Text.h:3: #include \"ui/Dialog.h\" reaches ui/, which base/readme.md does not name"),
    ("a folder including its own subfolder without readme passes",
     {"ui/Dialog.h": '#include "ui/widgets/Local.h"\n'}, ""),
    ("a subfolder with a readme of its own is another folder",
     {"ui/widgets/readme.md": "# widgets\nMay include: ui.\n",
      "ui/Dialog.h": '#include "ui/widgets/Local.h"\n'},
     "reaches ui/widgets/, which ui/readme.md does not name"),
    ("a folder named stands for the folders below it",
     {"ui/widgets/readme.md": "# widgets\nMay include: ui, base.\n",
      "app/readme.md": "# app\nMay include: ui.\n",
      "app/main.cpp": '#include "ui/widgets/Local.h"\n'}, ""),
    ("a library linking one above it fails",
     {"base/CMakeLists.txt": "add_library(base_lib STATIC Text.h)\n"
                             "target_link_libraries(base_lib PUBLIC\n  ui_lib)\n"},
     "base_lib links ui_lib reaches ui/, which base/readme.md does not name"),
    ("a link through a variable is followed",
     {"base/CMakeLists.txt": "add_library(base_lib STATIC Text.h)\n"
                             "foreach(lib IN ITEMS ui_lib)\n"
                             "  target_link_libraries(base_lib PUBLIC ${lib})\nendforeach()\n"},
     "base_lib links ui_lib"),
    ("two folders that name each other make a cycle",
     {"base/readme.md": "# base\nMay include: ui.\n",
      "base/Text.h": '#include "ui/Dialog.h"\n'},
     "folders include each other: ui -> base -> ui"),
    ("a Qt header where the readme does not name Qt fails",
     {"ui/Dialog.h": '#pragma once\n#include <QWidget>\n'},
     "ui/Dialog.h:2: #include <QWidget> is Qt, which ui/readme.md does not name"),
    ("a Qt header where the readme names Qt passes",
     {"app/readme.md": "# app\nMay include: ui, base, Qt.\n",
      "app/main.cpp": '#include <QtWidgets/QApplication>\n#include "ui/Dialog.h"\n'}, ""),
    ("a remark in parentheses inside the list fails: the check could not hold it",
     {"ui/readme.md": "# ui\nMay include: base (Text.h only).\n"},
     "ui/readme.md: 'May include' holds a remark in parentheses"),
    ("a sibling subfolder with a readme of its own is reached only when named",
     {"ui/widgets/readme.md": "# widgets\nMay include: base.\n",
      "ui/widgets/Button.h": '#include "Local.h"\n',
      "ui/menus/readme.md": "# menus\nMay include: base.\n",
      "ui/menus/Menu.h": "",
      "ui/widgets/Local.h": '#include "ui/menus/Menu.h"\n'},
     "ui/widgets/Local.h:1: #include \"ui/menus/Menu.h\" reaches ui/menus/, which "
     "ui/widgets/readme.md does not name"),
    ("<usb.h> where the readme does not name libusb fails",
     {"ui/Dialog.h": '#pragma once\n#include <usb.h>\n'},
     "ui/Dialog.h:2: #include <usb.h> is libusb, which ui/readme.md does not name"),
    ("a UNO header where the readme does not name UNO fails",
     {"ui/Dialog.h": '#include <com/sun/star/uno/Reference.hxx>\n'},
     "ui/Dialog.h:1: #include <com/sun/star/uno/Reference.hxx> is UNO, which ui/readme.md"),
    ("UNO headers where the readme names UNO pass",
     {"ui/readme.md": "# ui\nMay include: base, UNO.\n",
      "ui/Dialog.h": '#include <rtl/ustring.hxx>\n#include <com/sun/star/uno/Reference.hxx>\n'},
     ""),
    ("two files that include each other fail",
     {"base/Other.h": '#pragma once\n#include "base/Text.h"\n',
      "base/Text.h": '#pragma once\n#include "Other.h"\n'},
     "files include each other: base/Text.h -> base/Other.h -> base/Text.h"),
    ("a file that includes itself through two others fails",
     {"base/A.h": '#include "base/B.h"\n', "base/B.h": '#include "base/Text.h"\n',
      "base/Text.h": '#include "base/A.h"\n'},
     "files include each other: base/Text.h -> base/A.h -> base/B.h -> base/Text.h"),
    ("two sources that include each other's headers make a circle",
     {"base/A.h": "", "base/A.cpp": '#include "base/A.h"\n#include "base/B.h"\n',
      "base/B.h": "", "base/B.cpp": '#include "base/B.h"\n\n#include "base/A.h"\n'},
     "base/A.cpp:2 includes base/B.h and base/B.cpp:3 includes base/A.h: two source files that "
     "include each other's headers are one circle"),
    ("two sources of a subfolder that include each other's headers make a circle",
     {"ui/widgets/Button.cpp": '#include "ui/widgets/Local.hpp"\n',
      "ui/widgets/Local.hpp": "", "ui/widgets/Local.cpp": '#include "Button.h"\n'},
     "ui/widgets/Button.cpp:1 includes ui/widgets/Local.hpp and ui/widgets/Local.cpp:1 includes "
     "ui/widgets/Button.h"),
    ("two sources in two folders that include each other's headers make a circle",
     {"ui/Dialog.cpp": '#include "ui/widgets/Button.h"\n',
      "ui/widgets/Button.cpp": '#include "ui/Dialog.h"\n'},
     "ui/Dialog.cpp:1 includes ui/widgets/Button.h and ui/widgets/Button.cpp:1 includes "
     "ui/Dialog.h"),
    ("a source including another's header one way only makes no circle",
     {"base/A.h": "", "base/A.cpp": '#include "base/A.h"\n#include "base/B.h"\n',
      "base/B.h": "", "base/B.cpp": '#include "base/B.h"\n'}, ""),
    ("a small interface of its own between the two cuts the circle",
     {"base/A.h": '#include "base/AView.h"\n', "base/AView.h": "",
      "base/A.cpp": '#include "base/A.h"\n#include "base/B.h"\n',
      "base/B.h": "", "base/B.cpp": '#include "base/B.h"\n#include "base/AView.h"\n'}, ""),
    ("a readme without its line fails",
     {"ui/readme.md": "# ui\nThe dialogs.\n"}, "ui/readme.md: needs exactly one line"),
    ("a line naming no folder fails",
     {"ui/readme.md": "# ui\nMay include: base, bsae.\n"}, "names 'bsae', no folder"),
    ("Qt's lower-case headers are Qt",
     {"ui/Dialog.h": '#pragma once\n#include <string>\n#include <qstring.h>\n'},
     "ui/Dialog.h:3: #include <qstring.h> is Qt, which ui/readme.md does not name"),
    ("a lower-case Qt header below its module's folder is Qt",
     {"ui/Dialog.h": '#include <QtCore/qglobal.h>\n'},
     "#include <QtCore/qglobal.h> is Qt, which ui/readme.md does not name"),
    ("libusb 1.0's header is no libusb the readme names (that is the 0.1 interface, <usb.h>)",
     {"app/main.cpp": '#include <usb.h>\n#include <libusb.h>\n'},
     "app/main.cpp:2: #include <libusb.h> is neither the standard library, a system header nor "
     "a library app/readme.md names (it names libusb)"),
    ("a library no readme can name fails",
     {"ui/Dialog.h": '#include <gtk/gtk.h>\n'},
     "ui/Dialog.h:1: #include <gtk/gtk.h> is neither the standard library, a system header nor "
     "a library ui/readme.md names (it names none)"),
    ("fontconfig where the readme does not name it fails",
     {"ui/Dialog.h": '#include <fontconfig/fontconfig.h>\n'},
     "#include <fontconfig/fontconfig.h> is fontconfig, which ui/readme.md does not name"),
    ("GoogleTest where the readme does not name it fails",
     {"ui/widgets/Local.h": '#include <gtest/gtest.h>\n'},
     "ui/widgets/Local.h:1: #include <gtest/gtest.h> is GoogleTest, which ui/readme.md"),
    ("the libraries a readme names pass",
     {"app/readme.md": "# app\nMay include: ui, base, libusb, GoogleTest, Google Benchmark, xcb, "
                       "fontconfig, Qt. The tests.\n",
      "app/main.cpp": '#include <gtest/gtest.h>\n#include <gmock/gmock.h>\n'
                      '#include <benchmark/benchmark.h>\n#include <xcb/xcb.h>\n'
                      '#include <fontconfig/fontconfig.h>\n#include <qstring.h>\n'
                      '#include <usb.h>\n'}, ""),
    ("the standard library and the system's C and POSIX headers pass everywhere",
     {"base/Text.h": '#include <vector>\n#include <string_view>\n#include <cstdio>\n'
                     '#include <stdio.h>\n#include <unistd.h>\n#include <spawn.h>\n'
                     '#include <sys/stat.h>\n#include <sys/syscall.h>\n'
                     '#include <linux/capability.h>\n'}, ""),
    ("an unknown header ending like a standard one fails",
     {"base/Text.h": '#include <vectors>\n'}, "#include <vectors> is neither"),
    ("a project file included in angle brackets keeps to the layers",
     {"base/Text.h": '#include <ui/Dialog.h>\n'},
     "base/Text.h:1: #include <ui/Dialog.h> reaches ui/, which base/readme.md does not name"),
    ("a project file included in angle brackets where the readme names its folder passes",
     {"app/main.cpp": '#include <Button.h>\n'}, ""),
    ("a quoted header the compiler finds outside the tree is held as one in angle brackets",
     {"ui/Dialog.h": '#pragma once\n#include "zlib.h"\n'},
     'ui/Dialog.h:2: #include "zlib.h" is neither a project file, the standard library, a '
     "system header nor a library ui/readme.md names (it names none)"),
    ("a quoted header of the system passes",
     {"ui/Dialog.h": '#include "stdio.h"\n#include "sys/types.h"\n'}, ""),
    *[(f"a {suffix} file is read", {f"base/Table{suffix}": '#include "ui/Dialog.h"\n'},
       f'base/Table{suffix}:1: #include "ui/Dialog.h" reaches ui/')
      for suffix in (".inc", ".hh", ".cxx")],
    ("an outside library linked where the readme does not name it fails",
     {"ui/CMakeLists.txt": "add_library(ui_lib STATIC Dialog.h)\n"
                           "target_link_libraries(ui_lib PUBLIC base_lib Qt6::Widgets)\n"},
     "ui/CMakeLists.txt: the library Qt6::Widgets that ui_lib links is Qt, which "
     "ui/readme.md does not name"),
    ("an outside library a test links where the readme does not name it fails",
     {"ui/CMakeLists.txt": "varnix_add_test(ui_tests SOURCES Dialog.h LIBS base_lib\n"
                           "  GTest::gmock LABELS quick)\n"},
     "the library GTest::gmock that ui_tests links is GoogleTest, which ui/readme.md"),
    ("a library no readme can name linked fails",
     {"app/CMakeLists.txt": "add_executable(program main.cpp)\n"
                            "target_link_libraries(program PRIVATE ui_lib ZLIB::ZLIB)\n"},
     "app/CMakeLists.txt: the library ZLIB::ZLIB that program links is neither a library of "
     "the tree, the system's nor a library app/readme.md names (it names libusb)"),
    ("the libraries a readme names and the system's link everywhere",
     {"app/CMakeLists.txt": "add_executable(program main.cpp)\n"
                            "target_link_libraries(program PRIVATE PkgConfig::LIBUSB\n"
                            "  Threads::Threads ${CMAKE_DL_LIBS} dl\n"
                            '  "$<LINK_LIBRARY:WHOLE_ARCHIVE,ui_lib>")\n'}, ""),
    ("a library linked by flag in target_link_libraries is held as one linked by name",
     {"app/CMakeLists.txt": "add_executable(program main.cpp)\n"
                            "target_link_libraries(program PRIVATE ui_lib -lz)\n"},
     "app/CMakeLists.txt: the library -lz that program links is neither a library of the tree, "
     "the system's nor a library app/readme.md names (it names libusb)"),
    ("a library linked by flag in target_link_options fails",
     {"app/CMakeLists.txt": "add_executable(program main.cpp)\n"
                            "target_link_options(program PRIVATE -Wl,--as-needed -lz)\n"},
     "the library -lz that program links is neither"),
    ("a library linked by flag in link_libraries fails",
     {"app/CMakeLists.txt": "link_libraries(-lz)\nadd_executable(program main.cpp)\n"},
     "app/CMakeLists.txt: the library -lz that link_libraries() links is neither"),
    ("a library linked by name in link_libraries fails",
     {"app/CMakeLists.txt": "link_libraries(ZLIB::ZLIB)\nadd_executable(program main.cpp)\n"},
     "app/CMakeLists.txt: the library ZLIB::ZLIB that link_libraries() links is neither"),
    ("a library of a higher layer linked by link_libraries fails",
     {"base/CMakeLists.txt": "link_libraries(ui_lib)\nadd_library(base_lib STATIC Text.h)\n"},
     "base/CMakeLists.txt: link_libraries() links ui_lib reaches ui/, which base/readme.md "
     "does not name"),
    ("a library of a higher layer linked by flag fails",
     {"base/CMakeLists.txt": "add_library(base_lib STATIC Text.h)\n"
                             "target_link_options(base_lib PRIVATE -lui_lib)\n"},
     "base_lib links ui_lib (-lui_lib) reaches ui/, which base/readme.md does not name"),
    *[(f"a library linked by flag as {how} fails",
       {"app/CMakeLists.txt": "add_executable(program main.cpp)\n" + line},
       f"the library {shown} that {who} links is neither")
      for how, line, shown, who in (
          ("-Wl,", 'target_link_options(program PRIVATE "-Wl,--push-state,-lz,--pop-state")\n',
           "-lz", "program"),
          ("LINKER:", "target_link_libraries(program PRIVATE LINKER:-lz)\n", "-lz", "program"),
          ("-l:file", "target_link_options(program PRIVATE -l:libz.so.1)\n", "-l:libz.so.1",
           "program"),
          ("a generator expression",
           "target_link_options(program PRIVATE $<$<CONFIG:Release>:-lz>)\n", "-lz", "program"),
          ("a variable", "set(extra -lz)\ntarget_link_options(program PRIVATE ${extra})\n",
           "-lz", "program"),
          ("add_link_options", "add_link_options(-lz)\n", "-lz", "add_link_options()"),
          ("CMAKE_EXE_LINKER_FLAGS", 'string(APPEND CMAKE_EXE_LINKER_FLAGS " -lz")\n', "-lz",
           "CMAKE_EXE_LINKER_FLAGS"),
          ("a target's LINK_OPTIONS",
           "set_target_properties(program PROPERTIES LINK_OPTIONS -lz)\n", "-lz", "program"),
      )],
    ("a library linked by flag where the readme names it passes, a library it does not fails",
     {"app/CMakeLists.txt": "add_executable(program main.cpp)\n"
                            "target_link_libraries(program PRIVATE -lusb)\n"
                            "target_link_options(program PRIVATE -lQt6Widgets)\n"},
     "the library -lQt6Widgets that program links is Qt, which app/readme.md does not name"),
    ("the system's libraries by flag and flags that name no library pass",
     {"app/CMakeLists.txt": "add_executable(program main.cpp)\n"
                            "target_link_libraries(program PRIVATE -lpthread -ldl -lm -lusb)\n"
                            "target_link_options(program PRIVATE -Wl,--wrap=malloc -static\n"
                            "  -fsanitize=address -Wl,--version-script=${dir}/a-lib.map\n"
                            '  "LINKER:--exclude-libs,ALL" -Wl,-rpath,/opt/x-lz)\n'
                            "add_link_options(-fsanitize=address)\n"}, ""),
    ("a target whose sources lie in a subfolder with a readme is that subfolder's",
     {"ui/widgets/readme.md": "# widgets\nMay include: ui, base, Qt.\n",
      "ui/CMakeLists.txt": "add_library(ui_lib STATIC Dialog.h)\n"
                           "add_library(widgets STATIC widgets/Button.h widgets/Local.h)\n"
                           "target_link_libraries(widgets PRIVATE Qt6::Widgets)\n"}, ""),
    ("a folder with a CMakeLists.txt needs a readme",
     {"tools/CMakeLists.txt": "", "tools/Tool.cpp": '#include "base/Text.h"\n'},
     "tools/: has a CMakeLists.txt but no readme.md"),
    ("a source folder no readme speaks for fails",
     {"extra/Tool.cpp": '#include "base/Text.h"\n'},
     "extra/Tool.cpp: no readme.md speaks for extra/"),
]


# The readmes of this repository that draw the rules of the tool pages and the spreadsheet
# layer, and includes they forbid or allow. Each case runs the check over a small tree that
# holds these readmes, a header in every folder they name and the one file of the case.
REPOSITORY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
REAL_READMES = ["tools", "tools/excel", "tools/merge", "tools/convert", "tools/velocity",
                "platform/excel", "platform/excel/calc", "platform/qt"]
LIBRARIES = ("nothing", "Qt", "libusb", "UNO", "GoogleTest", "Google Benchmark", "xcb",
             "fontconfig", "CUPS")
REAL_CASES = [
    ("the Excel page including the merge page", "tools/excel/ExcelCells.cpp",
     '#include "tools/merge/MergedFile.h"\n', "reaches tools/merge/"),
    ("a tool page including <usb.h>", "tools/velocity/UserVelocityPage.cpp",
     "#include <usb.h>\n", "is libusb"),
    ("a tool page including a UNO header", "tools/excel/ExcelInterface.cpp",
     "#include <com/sun/star/uno/Reference.hxx>\n", "is UNO"),
    ("the conversion pages including the spreadsheet layer", "tools/convert/ConverterRun.cpp",
     '#include "platform/excel/Excel.h"\n', "reaches platform/excel/"),
    ("the spreadsheet interface including platform/base", "platform/excel/Excel.cpp",
     '#include "platform/base/Path.h"\n', ""),
    ("Calc including the UNO headers and the interface", "platform/excel/calc/Calc.cpp",
     '#include <rtl/ustring.hxx>\n#include "platform/excel/Excel.h"\n', ""),
    ("a tool page including Qt's lower-case header", "tools/excel/ExcelInterface.cpp",
     "#include <qstring.h>\n", "is Qt"),
    ("a tool page including libusb 1.0", "tools/velocity/UserVelocityPage.cpp",
     "#include <libusb.h>\n", "is neither the standard library"),
    ("a tool page including GTK", "tools/merge/MergedFile.h", "#include <gtk/gtk.h>\n",
     "is neither the standard library"),
    ("the Qt host including Qt and fontconfig", "platform/qt/QtHost.cpp",
     "#include <QWidget>\n#include <qstring.h>\n#include <fontconfig/fontconfig.h>\n", ""),
    ("the spreadsheet layer including fontconfig", "platform/excel/Excel.cpp",
     "#include <fontconfig/fontconfig.h>\n", "is fontconfig"),
    ("the print module including CUPS", "platform/qt/print/PrintModule.cpp",
     "#include <QPrinter>\n#include <cups/cups.h>\n", ""),
    ("a tool page including CUPS", "tools/excel/ExcelInterface.cpp",
     "#include <cups/cups.h>\n", "is CUPS"),
    ("the spreadsheet layer linking CUPS", "platform/excel/CMakeLists.txt",
     "add_library(platform_excel STATIC Excel.cpp)\n"
     "target_link_libraries(platform_excel PUBLIC Cups::Cups)\n", "is CUPS"),
    ("the spreadsheet interface linking the UNO runtime", "platform/excel/CMakeLists.txt",
     "add_library(platform_excel STATIC Excel.cpp)\n"
     "target_link_libraries(platform_excel PUBLIC uno_cppu)\n", "is UNO"),
    ("Calc linking the UNO runtime", "platform/excel/calc/CMakeLists.txt",
     "add_library(platform_excel_calc STATIC Calc.cpp)\n"
     "target_link_libraries(platform_excel_calc PUBLIC uno_sal uno_cppu)\n", ""),
]


def real_tree():
    files = {}
    for folder in REAL_READMES:
        with open(os.path.join(REPOSITORY, folder, "readme.md"), encoding="utf-8") as f:
            text = f.read()
        files[f"{folder}/readme.md"] = text
        names = text.split("May include:", 1)[1].split(". ")[0].rstrip(".\n")
        for name in names.split(","):
            name = name.strip().rstrip("/")
            if name not in LIBRARIES:
                files.setdefault(f"{name}/readme.md", f"# {name}\nMay include: nothing.\n")
    files["tools/merge/MergedFile.h"] = ""
    files["platform/excel/Excel.h"] = ""
    files["platform/base/Path.h"] = ""
    return files


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            if text is None:
                continue
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        # A build tree inside the source tree is no part of it.
        os.makedirs(os.path.join(root, "build", "base"))
        with open(os.path.join(root, "build", "CMakeCache.txt"), "w") as f:
            f.write("")
        with open(os.path.join(root, "build", "base", "Gen.h"), "w") as f:
            f.write('#include "app/main.cpp"\n')
        result = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return result.returncode, result.stdout


class CheckIncludesTest(unittest.TestCase):
    def test_cases(self):
        for name, change, expected in CASES:
            with self.subTest(name):
                files = dict(LAYERS)
                files.update(change)
                code, report = run_check(files)
                if expected:
                    self.assertEqual(code, 1, report)
                    self.assertIn(expected, report)
                else:
                    self.assertEqual(code, 0, report)
                    self.assertIn("every folder keeps to its readme", report)

    def test_the_readmes_of_the_tool_pages_and_the_spreadsheet_layer(self):
        for name, where, text, expected in REAL_CASES:
            with self.subTest(name):
                files = real_tree()
                files[where] = text
                code, report = run_check(files)
                if expected:
                    self.assertEqual(code, 1, report)
                    self.assertIn(f"{where}:", report)
                    self.assertIn(expected, report)
                else:
                    self.assertEqual(code, 0, report)


if __name__ == "__main__":
    unittest.main()
