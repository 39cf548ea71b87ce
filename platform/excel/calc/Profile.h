// The private user profiles Calc runs on, one Calc process per profile at a time, under the
// user's cache folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform::excel::calc {

// The lock file Calc keeps beside a document it has open (".~lock.<name>#"), which keeps other
// Calcs off the document, and what it says of its writer: the host and the profile of the Calc
// that has the document open. A Calc that is killed leaves it behind.
struct DocumentLock {
    std::string host;
    std::string profileUrl;
};
std::filesystem::path DocumentLockFile(const std::filesystem::path& document);
// The lock beside `document`; nothing when there is none or it cannot be read as one.
std::optional<DocumentLock> ReadDocumentLock(const std::filesystem::path& document);

// A private profile folder under the user's cache folder, held by a lock file while a program
// of ours uses it. A Calc handed to the user outlives the program on its profile: a mark beside
// the lock says so, and that profile is left to her Calc for as long as it runs.
class Profile {
public:
    Profile() = default;
    ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    // Takes the first free profile; false when none is.
    bool Take();
    // The argument that puts Calc on this profile.
    const std::string& Argument() const { return argument_; }
    // The Calc on this profile is the user's from now on.
    void MarkUsers();

    // Whether a Calc on this profile wrote the lock.
    bool Wrote(const DocumentLock& lock) const;
    // Whether the lock was written by a Calc of ours on one of our profiles, none of whose
    // processes ran when the lock was written (none runs, or each started since, as a Calc a
    // program of ours started on the profile after the writer was killed): that Calc is gone
    // and cannot have the document open. A profile no program of ours holds is held while the
    // lock file is removed, so no Calc of ours starts on it meanwhile; true when it removed it.
    // Locks of other profiles (the user's own LibreOffice) are never touched.
    static bool RemoveLeftBehind(const std::filesystem::path& document, const DocumentLock& lock);

private:
    int fd_ = -1;
    std::filesystem::path folder_;
    std::string argument_;
    std::string url_;
    std::filesystem::path userMark_;
};

}  // namespace platform::excel::calc
