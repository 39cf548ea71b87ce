// The CSV file of a run. It is written into a temporary file beside its name and renamed over
// that name only when it is whole, so that a failed conversion leaves no cut file behind and
// an earlier output of the same name stays as it was.
#pragma once

#include <cstdio>
#include <string>

namespace converter {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { Discard(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file in the folder of the path, for writing in binary mode; false
    // when the path is no place for the output: something other than nothing or a regular file
    // is there (a FIFO, a device, a folder, a dangling link), an existing file may not be
    // written, or the folder takes no new file. The output gets the permissions an existing
    // file of that name has, else those a new file gets. A symbolic link at the path keeps
    // pointing at the file it names, which is the one replaced.
    bool Create(const std::string& path);
    std::FILE* Stream() const { return stream_; }

    // Flushes and closes the temporary file and renames it over the path; false when a write,
    // the flush, the close or the rename failed, and the temporary file is then removed.
    bool Commit();
    // Closes and removes the temporary file: the path stays as it was.
    void Discard();

private:
    std::FILE* stream_ = nullptr;
    std::string path_;    // the name the user sees
    std::string target_;  // the file the rename replaces (the path, or the file a link names)
    std::string temp_;
};

}  // namespace converter
