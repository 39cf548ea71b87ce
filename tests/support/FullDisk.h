// A disk that fills up, on a regular file: every write past the given size fails (EFBIG) in
// this process and in the programs it starts, until the end of the scope. Writers refuse a
// device such as /dev/full before writing, so a failing write is made this way instead.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace testsupport {

class ScopedFullDisk {
public:
    explicit ScopedFullDisk(rlim_t bytes = 0) {
        getrlimit(RLIMIT_FSIZE, &before_);
        // Past the limit the system sends SIGXFSZ; ignored, the write fails instead.
        oldSignal_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFullDisk() {
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, oldSignal_);
    }
    ScopedFullDisk(const ScopedFullDisk&) = delete;
    ScopedFullDisk& operator=(const ScopedFullDisk&) = delete;

private:
    rlimit before_{};
    sighandler_t oldSignal_ = SIG_DFL;
};

}  // namespace testsupport
