#pragma once

#include "update/fs/FileSystem.h"

namespace quor::db
{

// The file system over the standard library's file-system facilities and file streams. Stateless, so
// one instance may serve every thread.
class StdFileSystem final : public FileSystem
{
public:
    ~StdFileSystem() override = default;

    std::vector<DirEntry> list(const std::string& dir) const override;
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) const override;
    bool writeFileAtomic(const std::string& path, ByteSpan bytes) override;
    bool removeFile(const std::string& path) override;
    bool exists(const std::string& path) const override;
    bool createDirectories(const std::string& path) override;
    std::optional<FileStamp> stamp(const std::string& path) const override;
};

} // namespace quor::db
