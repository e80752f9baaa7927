/*
 * Performs the file operations on the local disk through std::filesystem, file streams and POSIX
 * stat, and reports errors as return values by way of error codes and stream states. No state is
 * kept between calls. Listings and single stamps take times and sizes from the same stat helper,
 * so their values for an unchanged file agree.
 */
#include "update/fs/StdFileSystem.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <sys/stat.h>

namespace quor::db
{
namespace
{

namespace fs = std::filesystem;

std::string toUtf8(const fs::path& path)
{
    // Native paths here are UTF-8 already.
    return path.string();
}

std::optional<FileStamp> regularFileStamp(const fs::path& path)
{
    struct stat info {};
    // stat follows links, so a link to a regular file yields its target's stamp; directories,
    // pipes and devices yield nothing.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;

    FileStamp result;
    // Rounded to whole milliseconds: 5 s and 1999999 ns give 5001.
    result.modifiedMs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000
                        + static_cast<std::int64_t>(info.st_mtim.tv_nsec) / 1000000;
    result.size = static_cast<std::int64_t>(info.st_size);
    return result;
}

} // namespace

std::vector<DirEntry> StdFileSystem::list(const std::string& dir) const
{
    std::vector<DirEntry> entries;
    std::error_code error;
    // With skip_permission_denied, a directory that may not be read gives an end iterator and no
    // error, hence an empty list.
    fs::directory_iterator it(fs::path(dir), fs::directory_options::skip_permission_denied, error);
    if (error)
        return entries;

    for (; it != fs::directory_iterator(); it.increment(error))
    {
        // A failure midway keeps the entries gathered so far.
        if (error)
            break;

        const auto& path = it->path();
        std::error_code statusError;
        const auto status = fs::status(path, statusError);
        // Drops dangling links and entries deleted since the directory was read.
        if (statusError || !fs::exists(status))
            continue;

        DirEntry entry;
        entry.path = toUtf8(path);
        entry.name = toUtf8(path.filename());
        if (fs::is_directory(status))
        {
            entry.isDirectory = true;
        }
        else
        {
            // No stamp means a socket, pipe or device, or a file that has just vanished.
            const auto fileStamp = regularFileStamp(path);
            if (!fileStamp)
                continue;
            entry.modifiedMs = fileStamp->modifiedMs;
            entry.size = fileStamp->size;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<std::vector<std::uint8_t>> StdFileSystem::readFile(const std::string& path) const
{
    std::ifstream in(fs::path(path), std::ios::binary);
    if (!in)
        return std::nullopt;

    // Unformatted reads turn a failing read (GCC's streams open a directory, then its reads fail) into
    // the bad state instead of the exception that stream iterators let through.
    constexpr std::size_t chunk = 65536;
    std::vector<std::uint8_t> bytes;
    std::size_t filled = 0;
    // For 70000 bytes, the first pass reads 65536 and the second 4464, which ends the loop; the
    // final resize trims the buffer from 131072 to 70000.
    while (in)
    {
        bytes.resize(filled + chunk);
        in.read(reinterpret_cast<char*>(bytes.data() + filled), static_cast<std::streamsize>(chunk));
        filled += static_cast<std::size_t>(in.gcount());
    }
    // Reaching the end of the file sets only the eof and fail bits, so an empty file still returns
    // an empty vector rather than no value.
    if (in.bad())
        return std::nullopt;

    bytes.resize(filled);
    return bytes;
}

bool StdFileSystem::writeFileAtomic(const std::string& path, ByteSpan bytes)
{
    const fs::path target(path);
    // Being in the target's own folder keeps the rename within one file system. The name is fixed
    // for each target ("a.json" uses "a.json.tmp-quor"), so overlapping writes to one path would
    // share it.
    const auto temporary = target.parent_path() / (toUtf8(target.filename()) + ".tmp-quor");
    std::error_code error;

    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(reinterpret_cast<const char*>(bytes.data), static_cast<std::streamsize>(bytes.size));
        // Closing flushes the buffer, so a full disk can still surface here, before the target has
        // been touched.
        out.close();
        if (!out)
        {
            fs::remove(temporary, error);
            return false;
        }
    }

    fs::rename(temporary, target, error);
    if (error)
    {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

bool StdFileSystem::removeFile(const std::string& path)
{
    std::error_code error;
    // A missing path gives false without setting an error.
    const bool removed = fs::remove(fs::path(path), error);
    return removed && !error;
}

bool StdFileSystem::exists(const std::string& path) const
{
    std::error_code error;
    const auto status = fs::status(fs::path(path), error);
    // A path that cannot be examined, such as one below a forbidden directory, counts as absent.
    return !error && status.type() != fs::file_type::not_found;
}

bool StdFileSystem::createDirectories(const std::string& path)
{
    // create_directories reports false for a chain that already exists, and an error when another
    // process made it meanwhile: what counts is whether the directory is there now.
    std::error_code error;
    fs::create_directories(fs::path(path), error);
    // Overwrites the earlier error; a regular file at path gives false.
    return fs::is_directory(fs::path(path), error);
}

std::optional<FileStamp> StdFileSystem::stamp(const std::string& path) const
{
    return regularFileStamp(fs::path(path));
}

} // namespace quor::db
