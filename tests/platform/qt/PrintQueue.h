// A real print queue for a test, that changes nothing of the machine: a CUPS scheduler of the
// test's own (cupsd, run by the test's user from a private folder, listening on a socket
// there) with one printer, made the default, whose device is a file: the job arrives there as
// the PDF document the program sent (its driver passes PDF through). CUPS_SERVER names the
// socket while the queue lives. scripts/setup installs cups-daemon, cups-client and
// cups-core-drivers.
#pragma once

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ChildProcess.h"

namespace qttest {

class PrintQueue {
public:
    // Starts the scheduler in a folder of its own below /tmp (which every user may pass: when
    // root starts it, its jobs run as another user) with the default printer `name`.
    explicit PrintQueue(const std::string& name) : name_(name) {
        if (const char* old = std::getenv("CUPS_SERVER")) oldServer_ = old;
        std::string pattern = "/tmp/varnix-print-queue-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            why_ = "no folder for the queue";
            return;
        }
        folder_ = pattern;
        socket_ = folder_ + "/cups.sock";
        ready_ = Start();
    }
    ~PrintQueue() {
        scheduler_.Close();
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
        if (oldServer_.empty())
            ::unsetenv("CUPS_SERVER");
        else
            ::setenv("CUPS_SERVER", oldServer_.c_str(), 1);
        ForgetServer();
    }
    PrintQueue(const PrintQueue&) = delete;
    PrintQueue& operator=(const PrintQueue&) = delete;

    // False when the scheduler or its printer could not be set up; Why() tells what failed.
    bool Ready() const { return ready_; }
    const std::string& Why() const { return why_; }
    // Where the printer's device writes what it prints.
    std::string PrintedFile() const { return folder_ + "/printed.pdf"; }

    // Waits up to timeoutMs for the queue to have printed every job; true when the device's
    // file then holds something.
    bool WaitUntilPrinted(int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            std::error_code ec;
            if (Tool({"lpstat", "-h", socket_, "-o"}) && output_.empty() &&
                std::filesystem::file_size(PrintedFile(), ec) > 0 && !ec)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Tells the scheduler, with one of CUPS's tools for a printer's queue (cupsreject,
    // cupsaccept, cupsdisable, cupsenable), what to do with the printer; true when it took it.
    bool SetPrinter(const std::string& tool) { return Tool({tool, "-h", socket_, name_}); }
    // Deletes the printer, as an administrator removes one.
    bool RemovePrinter() { return Tool({"lpadmin", "-h", socket_, "-x", name_}); }
    // The jobs the queue holds (waiting or printing); -1 when the scheduler does not tell.
    int QueuedJobs() {
        if (!Tool({"lpstat", "-h", socket_, "-o"})) return -1;
        int jobs = 0;
        for (char c : output_) jobs += c == '\n';
        return jobs;
    }

private:
    bool Start() {
        std::error_code ec;
        for (const char* sub : {"spool/tmp", "cache", "state", "log"})
            std::filesystem::create_directories(folder_ + "/" + sub, ec);
        ::chmod(folder_.c_str(), 0755);
        std::ofstream(folder_ + "/cupsd.conf")
            << "Listen " << socket_ << "\nLogLevel warn\nWebInterface No\nBrowsing Off\n"
            << "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
            << "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n";
        std::ofstream(folder_ + "/cups-files.conf")
            << "ServerRoot " << folder_ << "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
            << "CacheDir " << folder_ << "/cache\nStateDir " << folder_ << "/state\n"
            << "RequestRoot " << folder_ << "/spool\nTempDir " << folder_ << "/spool/tmp\n"
            << "AccessLog " << folder_ << "/log/access_log\nErrorLog " << folder_
            << "/log/error_log\nPageLog " << folder_ << "/log/page_log\n"
            << "FileDevice Yes\nSystemGroup " << GroupName() << "\n";
        std::ofstream(folder_ + "/printer.ppd") << kPdfFilePpd;
        if (!scheduler_.Start({"cupsd", "-f", "-c", folder_ + "/cupsd.conf", "-s",
                               folder_ + "/cups-files.conf"})) {
            why_ = "cupsd: " + scheduler_.Error();
            return false;
        }
        // Ready once it answers on its socket (lpstat -r ends with 0 either way: its words tell).
        bool answers = false;
        for (int i = 0; i < 100 && !answers && !scheduler_.HasExited(); ++i) {
            answers = Tool({"lpstat", "-h", socket_, "-r"}) &&
                      output_.find("scheduler is running") != std::string::npos;
            if (!answers) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!answers) {
            why_ = "cupsd does not answer: " + scheduler_.ReadAvailable() + output_;
            return false;
        }
        if (!Tool({"lpadmin", "-h", socket_, "-p", name_, "-E", "-v", "file://" + PrintedFile(),
                   "-P", folder_ + "/printer.ppd"}) ||
            !Tool({"lpadmin", "-h", socket_, "-d", name_})) {
            why_ = "lpadmin: " + output_;
            return false;
        }
        ::setenv("CUPS_SERVER", socket_.c_str(), 1);
        ForgetServer();
        return true;
    }

    // Runs a CUPS tool; true when it ended with 0, its output in output_.
    bool Tool(const std::vector<std::string>& argv) {
        platform::ChildProcess tool;
        output_.clear();
        if (!tool.Start(argv)) {
            output_ = tool.Error();
            return false;
        }
        const bool ended = tool.WaitForExit(30000);
        output_ = tool.ReadAvailable();
        return ended && tool.ExitCode() == 0;
    }

    static std::string GroupName() {
        platform::ChildProcess id;
        if (!id.Start({"id", "-gn"}) || !id.WaitForExit(10000)) return "root";
        std::string name = id.ReadAvailable();
        while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
        return name.empty() ? "root" : name;
    }

    // The CUPS library reads CUPS_SERVER once per thread and keeps it: where it is loaded
    // already (the program printed before), it is told to read it again.
    static void ForgetServer() {
        void* cups = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (cups == nullptr) return;
        using SetServer = void (*)(const char*);
        if (auto set = reinterpret_cast<SetServer>(::dlsym(cups, "cupsSetServer"))) set(nullptr);
        ::dlclose(cups);
    }

    // A printer that takes PDF and hands it to its device as it came.
    static constexpr char kPdfFilePpd[] =
        "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
        "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"PDFFILE.PPD\"\n"
        "*Manufacturer: \"Test\"\n*Product: \"(PDF file)\"\n*ModelName: \"PDF file\"\n"
        "*ShortNickName: \"PDF file\"\n*NickName: \"PDF file\"\n*PSVersion: \"(3010.000) 0\"\n"
        "*LanguageLevel: \"3\"\n*ColorDevice: True\n*DefaultColorSpace: RGB\n"
        "*FileSystem: False\n*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n"
        "*TTRasterizer: Type42\n"
        "*cupsFilter2: \"application/pdf application/vnd.cups-pdf 0 gziptoany\"\n"
        "*OpenUI *PageSize/Page Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
        "*DefaultPageSize: A4\n*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
        "*CloseUI: *PageSize\n*OpenUI *PageRegion: PickOne\n"
        "*OrderDependency: 10 AnySetup *PageRegion\n*DefaultPageRegion: A4\n"
        "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
        "*DefaultImageableArea: A4\n*ImageableArea A4: \"18 18 577 824\"\n"
        "*DefaultPaperDimension: A4\n*PaperDimension A4: \"595 842\"\n";

    std::string folder_, name_, socket_, oldServer_, why_, output_;
    platform::ChildProcess scheduler_;
    bool ready_ = false;
};

}  // namespace qttest
