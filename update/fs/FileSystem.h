#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quor::db
{

// One entry of a directory listing. Times are milliseconds since 1970-01-01 UTC; directories carry
// zero time and size.
struct DirEntry
{
    std::string path; // the listed directory, a separator and the name, as UTF-8
    std::string name;
    bool isDirectory = false;
    std::int64_t modifiedMs = 0;
    std::int64_t size = 0;
};

// Modification time (milliseconds since 1970-01-01 UTC) and size in bytes of a regular file.
struct FileStamp
{
    std::int64_t modifiedMs = 0;
    std::int64_t size = 0;
};

// A read-only view of bytes to write.
struct ByteSpan
{
    ByteSpan() = default;
    ByteSpan(const std::uint8_t* first, std::size_t count) : data(first), size(count) {}
    ByteSpan(const std::vector<std::uint8_t>& bytes) : data(bytes.data()), size(bytes.size()) {}

    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// The file operations that stored data goes through. Paths are UTF-8 byte strings used unchanged as
// native paths. Failures are results (false, an empty list, an empty optional), never exceptions;
// only memory exhaustion escapes.
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    // The directory's files and subdirectories in the system's order (symbolic links followed);
    // anything else, and entries that cannot be examined, are left out. Empty when it cannot be read.
    virtual std::vector<DirEntry> list(const std::string& dir) const = 0;

    // The whole content of a file; empty when it cannot be opened or read (a directory included).
    virtual std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) const = 0;

    // Replaces path with bytes through a temporary file beside it, so that readers see either the old
    // or the new content. Callers serialise writes to one path.
    virtual bool writeFileAtomic(const std::string& path, ByteSpan bytes) = 0;

    // Removes a file or an empty directory; false when nothing was removed.
    virtual bool removeFile(const std::string& path) = 0;

    // Whether anything exists at path (symbolic links followed).
    virtual bool exists(const std::string& path) const = 0;

    // Creates every missing directory of path; true when path is a directory afterwards.
    virtual bool createDirectories(const std::string& path) = 0;

    // The stamp of a regular file (symbolic links followed); empty for anything else.
    virtual std::optional<FileStamp> stamp(const std::string& path) const = 0;

    // a and b with exactly one separator between them unless a is empty or already ends in one.
    virtual std::string join(const std::string& a, const std::string& b) const;
};

} // namespace quor::db
