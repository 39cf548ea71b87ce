/*
 * Checks that the folder lookups follow the environment variables and the user-dirs.dirs file as
 * they stand at each call. A scope guard changes a variable for one block and then puts it back,
 * so one process can go through several contradicting environments in turn. The last test covers
 * the OS version number and the override that tests can set.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "TempFolder.h"
#include "platform/base/OsVersion.h"
#include "platform/base/ShellFolders.h"

namespace {

using basetest::TempFolder;
using basetest::WriteBytes;

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied before the change, since setenv and unsetenv may invalidate the
    // pointer getenv gave. A null value clears the variable, while "" sets it to an empty text.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Kept as a pointer, so the name must outlive the object; the tests pass literals.
    const char* name_;
    // No value means the variable was not set, which differs from holding "": the destructor then
    // unsets it again.
    std::optional<std::string> old_;
};

TEST(ShellFolders, FollowTheEnvironmentAtEveryCall) {
    TempFolder dir;
    ScopedEnv home("HOME", dir.Path().c_str());
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/srv/cfg");
        ScopedEnv docs("XDG_DOCUMENTS_DIR", "/srv/docs");
        ScopedEnv cache("XDG_CACHE_HOME", "/srv/cache");
        EXPECT_EQ(platform::LocalAppDataFolder(), "/srv/cfg");
        EXPECT_EQ(platform::PublicDocumentsFolder(), "/srv/docs");
        EXPECT_EQ(platform::UserCacheFolder(), "/srv/cache");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        ScopedEnv docs("XDG_DOCUMENTS_DIR", nullptr);
        // Set but empty counts as unset, so the default under HOME is expected.
        ScopedEnv cache("XDG_CACHE_HOME", "");
        EXPECT_EQ(platform::LocalAppDataFolder(), dir.Path() + "/.config");
        EXPECT_EQ(platform::PublicDocumentsFolder(), dir.Path() + "/Documents");
        EXPECT_EQ(platform::UserCacheFolder(), dir.Path() + "/.cache");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", "relative/cfg");  // not absolute: ignored
        ScopedEnv cache("XDG_CACHE_HOME", "relative/cache");
        EXPECT_EQ(platform::LocalAppDataFolder(), dir.Path() + "/.config");
        EXPECT_EQ(platform::UserCacheFolder(), dir.Path() + "/.cache");
    }
}

TEST(ShellFolders, DocumentsFolderFromTheUserDirsFile) {
    TempFolder dir;
    ScopedEnv home("HOME", "/home/tester");
    ScopedEnv config("XDG_CONFIG_HOME", dir.Path().c_str());
    // Cleared so that the answer has to come from the file or the default under HOME.
    ScopedEnv docs("XDG_DOCUMENTS_DIR", nullptr);
    // A relative path, a value without quotes or a file without the entry gives Documents under
    // HOME. "$HOMEWARD" must not be taken as $HOME followed by "WARD", which would give
    // /home/testerWARD.
    struct Case {
        const char* file;
        const char* expected;
    } cases[] = {
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
         "/home/tester/Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"/data/shared docs\"\r\n", "/data/shared docs"},
        {"XDG_DOCUMENTS_DIR=\"relative\"\n", "/home/tester/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOMEWARD\"\n", "/home/tester/Documents"},
        {"XDG_DOCUMENTS_DIR=$HOME/unquoted\n", "/home/tester/Documents"},
        {"", "/home/tester/Documents"},
    };
    for (const Case& c : cases) {
        WriteBytes(dir.File("user-dirs.dirs"), c.file);
        EXPECT_EQ(platform::PublicDocumentsFolder(), c.expected) << c.file;
    }
}

TEST(OsVersion, ModernUnlessATestInjectsALegacyVersion) {
    EXPECT_EQ(platform::OsMajorVersion(), 10);
    platform::SetOsMajorVersionForTests(5);
    EXPECT_EQ(platform::OsMajorVersion(), 5);
    // 0 takes the override back; without this step, later tests in the same process would still
    // see version 5.
    platform::SetOsMajorVersionForTests(0);
    EXPECT_EQ(platform::OsMajorVersion(), 10);
}

}  // namespace
