#!/usr/bin/env python3
"""scripts/tsan-reports on small report logs: which reports fail the run."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "tsan-reports")

# A race as the sanitizer reports it: LibreOffice's thread frees a string, the program's main
# thread read it before through the access given.
REPORT = """==================
WARNING: ThreadSanitizer: data race (pid=26428)
  Write of size 8 at 0x7b0800022500 by thread T3:
    #0 free ../../../../src/libsanitizer/tsan/tsan_interceptors_posix.cpp:706 (libtsan.so.2+0x47e82)
    #1 <null> <null> (libuno_cppu.so.3+0x138d0)

  Previous read of size 4 at 0x7b0800022504 by main thread:
{access}
    #1 LoadedAsText /src/platform/excel/calc/Calc.cpp:934 (excel_calc_qt_tests+0x5c8dc)

  Thread T3 (tid=26431, running) created by main thread at:
    #0 pthread_create ../../../../src/libsanitizer/tsan/tsan_interceptors_posix.cpp:1001 (libtsan.so.2+0x5e686)
    #1 Start /src/platform/excel/calc/Calc.cpp:472 (excel_calc_qt_tests+0x57f7b)

SUMMARY: ThreadSanitizer: data race (/usr/lib/libreoffice/program/libuno_cppu.so.3+0x138d0)
==================
"""

# name, the main thread's first frame, whether the run fails
CASES = [
    ("an OUString accessor named without its line is LibreOffice's",
     "    #0 rtl::OUString::startsWith<char const [5]>(char const (&) [5], rtl::OUString*) const"
     " <null> (excel_calc_qt_tests+0x796db)", False),
    ("an accessor of a LibreOffice header with its line is LibreOffice's",
     "    #0 rtl::OUString::getLength() const /usr/include/libreoffice/rtl/ustring.hxx:681"
     " (excel_calc_qt_tests+0x796db)", False),
    ("the call of a queued slot, named without its line, is Qt's",
     "    #0 QtPrivate::FunctorCall<QtPrivate::IndexesList<>, QtPrivate::List<>, void, void"
     " (platform::qt::PostedQueue::*)()>::call(void (platform::qt::PostedQueue::*)(),"
     " platform::qt::PostedQueue*, void**) <null> (excel_calc_qt_tests+0x139302)", False),
    ("a program frame is the program's",
     "    #0 LoadedAsText /src/platform/excel/calc/Calc.cpp:934 (excel_calc_qt_tests+0x5c8dc)",
     True),
    ("a program function that only names a LibreOffice type is the program's",
     "    #0 platform::excel::calc::Text(rtl::OUString const&) /src/platform/excel/calc/Calc.cpp:90"
     " (excel_calc_qt_tests+0x5c8dc)", True),
]


class TsanReportsTest(unittest.TestCase):
    def test_cases(self):
        for name, access, fails in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                with open(os.path.join(folder, "report.1"), "w") as log:
                    log.write(REPORT.format(access=access))
                run = subprocess.run([sys.executable, SCRIPT, folder], capture_output=True,
                                     text=True)
                self.assertEqual(run.returncode, 1 if fails else 0, run.stdout)
                self.assertIn("1 report(s) of the program's" if fails else
                              "0 report(s) of the program's, 1 inside", run.stdout)


if __name__ == "__main__":
    unittest.main()
