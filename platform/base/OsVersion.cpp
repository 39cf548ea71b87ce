/*
 * Keeps one process-wide atomic override that threads may set or read; while it is not positive,
 * 10 is returned.
 */
#include "platform/base/OsVersion.h"

#include <atomic>

namespace platform {

namespace {
constexpr int kModernMajorVersion = 10;
std::atomic<int> g_injected{0};
}  // namespace

int OsMajorVersion() {
    const int injected = g_injected.load();
    return injected > 0 ? injected : kModernMajorVersion;
}

void SetOsMajorVersionForTests(int major) { g_injected.store(major); }

}  // namespace platform
