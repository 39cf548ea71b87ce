// A check of what a user may not write, run by root as well: root writes in any folder
// whatever its mode (its capability CAP_DAC_OVERRIDE, with CAP_DAC_READ_SEARCH to read and
// enter any), so a test of a folder of mode 555 would prove nothing as root (a packager's build,
// a chroot, a container). For the object's life the calling thread works without those two
// rights, as a user does, keeping its user id (as the launcher check does with setpriv); they
// come back after it. A user, who has neither, sees no change.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace testsupport {

class WithoutRootsFileRights {
public:
    WithoutRootsFileRights() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            reduced[cap / 32].effective &= ~(std::uint32_t{1} << (cap % 32));
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutRootsFileRights() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutRootsFileRights(const WithoutRootsFileRights&) = delete;
    WithoutRootsFileRights& operator=(const WithoutRootsFileRights&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};  // 0: this thread
    __user_cap_data_struct saved_[2] = {};
    bool dropped_ = false;
};

// Whether a new file can be made in the folder now (made and removed again). Unlike access(),
// which asks with root's full rights whatever the thread dropped, it tries as the thread is.
inline bool CanCreateFileIn(const std::string& folder) {
    std::string probe = folder + "/.write-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace testsupport
