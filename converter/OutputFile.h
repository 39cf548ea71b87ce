// The CSV file of a run. It is written into a temporary file beside its name and renamed over
// that name when the run ends, so that a write that fails (a full disk) leaves no cut file
// behind and an earlier output of the same name stays as it was. What the writers wrote before
// a failure of the export (a file cut inside its readings) is the run's output all the same.
// The new file gets the earlier one's owner, group, permissions and extended attributes (its
// ACL among them). Where no file can be made beside the name, or a rename would not give the
// same file as writing over it (a second hard link, an owner or an extended attribute the run
// cannot give the new file, a sticky folder that lets no one but the owner replace it), the
// file is written in place instead, under a lock on the file that runs writing it at once take
// in turn.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace converter {

class OutputFile {
public:
    // How the run writes its output.
    enum class Way {
        None,     // no file made
        Beside,   // a temporary file beside the name, renamed over it at the end
        InPlace,  // the file of that name itself, emptied and written
    };

    OutputFile() = default;
    ~OutputFile() { Discard(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Makes the file the run writes, in binary mode; false when the path is no place for the
    // output: something other than nothing or a regular file is there (a FIFO, a device, a
    // folder, a dangling link), an existing file may not be written, or the folder takes no
    // new file. The output gets the permissions and extended attributes an existing file of
    // that name has, else those a new file gets. A symbolic link at the path keeps pointing at the
    // file it names, which is the one written. Temporary files of earlier runs that are gone, left
    // beside that file, are removed first (only those a run made: named by their own inode number).
    // Written in place, it waits while another run writes the file in place.
    bool Create(const std::string& path);
    std::FILE* Stream() const { return stream_; }
    Way way() const { return way_; }

    // Ends the output: flushes and closes the file and, written beside, renames it over the
    // path. False when a write, the flush, the close or the rename failed; written beside,
    // the temporary file is then removed and the path stays as it was.
    bool Finish();
    // Closes the file; written beside, removes the temporary file, so the path stays as it was.
    void Discard();

private:
    enum class Beside { Made, NotHere, NoRoom };
    Beside CreateBeside(bool exists, const struct stat& existing);

    std::FILE* stream_ = nullptr;
    Way way_ = Way::None;
    std::string path_;    // the name the user sees
    std::string target_;  // the file the rename replaces (the path, or the file a link names)
    std::string temp_;
};

}  // namespace converter
