/*
 * Runs StdFileSystem against real files and checks the outcome through std::filesystem and plain
 * streams, not through the class itself. Each fixture test works in its own new folder, which is
 * removed afterwards, so tests share no files and may run in any order. The join test needs no
 * fixture because it only compares strings.
 */
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "update/fs/StdFileSystem.h"

namespace fs = std::filesystem;

namespace
{

// A fresh folder for each test under the test process's temporary HOME.
class StdFileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // HOME must be set, since building a std::string from a null pointer is undefined.
        std::string pattern = std::string(std::getenv("HOME")) + "/fs-test-XXXXXX";
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folder.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }

    void TearDown() override
    {
        // With an error code, a failed clean-up does not throw out of TearDown.
        std::error_code error;
        fs::remove_all(root, error);
    }

    std::string path(const std::string& name) const { return root + "/" + name; }

    static void writeText(const std::string& file, const std::string& text)
    {
        // The temporary stream is flushed and closed at the end of the statement, so the content
        // can be read as soon as this returns.
        std::ofstream(file, std::ios::binary) << text;
    }

    static std::string readText(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }

    // Converts char by char; a negative char wraps to the same bit pattern, so -1 becomes 255.
    static std::vector<std::uint8_t> bytesOf(const std::string& text) { return { text.begin(), text.end() }; }

    // Sorted, because directory iteration has no defined order. Hidden names are listed too, so a
    // leftover temporary file shows whatever it is called.
    std::vector<std::string> namesIn(const std::string& dir) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    quor::db::StdFileSystem files;
    std::string root;
};

} // namespace

TEST_F(StdFileSystemTest, ListGivesDirectoriesAndRegularFilesOnly)
{
    fs::create_directory(path("sub"));
    writeText(path("file.txt"), "12345");
    // The second entry is the modification time. Its 123456789 ns must come out as 123 ms, giving
    // 1700000000123.
    const timespec times[2] = { { 1700000000, 0 }, { 1700000000, 123456789 } };
    ASSERT_EQ(utimensat(AT_FDCWD, path("file.txt").c_str(), times, 0), 0);
    // The broken link and the pipe must both be left out, so two of the four entries remain.
    fs::create_symlink(path("missing"), path("broken"));
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);

    auto entries = files.list(root);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 2u);

    EXPECT_EQ(entries[0].name, "file.txt");
    EXPECT_EQ(entries[0].path, path("file.txt"));
    EXPECT_FALSE(entries[0].isDirectory);
    EXPECT_EQ(entries[0].size, 5);
    EXPECT_EQ(entries[0].modifiedMs, 1700000000123);

    EXPECT_EQ(entries[1].name, "sub");
    EXPECT_EQ(entries[1].path, path("sub"));
    EXPECT_TRUE(entries[1].isDirectory);
    EXPECT_EQ(entries[1].size, 0);
    EXPECT_EQ(entries[1].modifiedMs, 0);
}

TEST_F(StdFileSystemTest, ListFollowsSymbolicLinks)
{
    fs::create_directory(path("sub"));
    writeText(path("file.txt"), "abc");
    fs::create_symlink(path("sub"), path("linkToSub"));
    fs::create_symlink(path("file.txt"), path("linkToFile"));

    int directories = 0;
    for (const auto& entry : files.list(root))
    {
        // The size is that of the link's target, 3 bytes, not the length of the path stored in the
        // link.
        if (entry.name == "linkToFile")
            EXPECT_EQ(entry.size, 3);
        directories += entry.isDirectory ? 1 : 0;
    }
    // Two originals and two links make four entries; sub and linkToSub both count as directories.
    EXPECT_EQ(files.list(root).size(), 4u);
    EXPECT_EQ(directories, 2);
}

TEST_F(StdFileSystemTest, ListOfMissingDirectoryOrFileIsEmpty)
{
    writeText(path("file.txt"), "x");
    EXPECT_TRUE(files.list(path("missing")).empty());
    EXPECT_TRUE(files.list(path("file.txt")).empty());
}

// An empty file gives a value holding no bytes, while a failed read gives no value; callers can
// tell the two apart.
TEST_F(StdFileSystemTest, ReadFileResults)
{
    writeText(path("empty"), "");
    const auto empty = files.readFile(path("empty"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    EXPECT_FALSE(files.readFile(path("missing")).has_value());

    // GCC's file streams open a directory; reading it must still give no content and no exception.
    fs::create_directory(path("sub"));
    EXPECT_FALSE(files.readFile(path("sub")).has_value());
}

TEST_F(StdFileSystemTest, ReadFileGivesEveryByte)
{
    // Two blocks of 65536 bytes and 5 more, so a reader that stops after one block or drops a
    // short tail fails.
    std::string content(2 * 65536 + 5, '\0');
    // 7 is odd, so i * 7 runs through all 256 byte values, among them 0 and line ends, before it
    // repeats.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    writeText(path("data"), content);

    const auto bytes = files.readFile(path("data"));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, bytesOf(content));
}

TEST_F(StdFileSystemTest, WriteFileAtomicReplacesContentAndLeavesNoTemporaryFile)
{
    // Longer than the new content, so overwriting without truncation would leave a visible tail.
    writeText(path("target"), "an old and much longer content");
    ASSERT_TRUE(files.writeFileAtomic(path("target"), bytesOf("new")));
    EXPECT_EQ(readText(path("target")), "new");
    EXPECT_EQ(namesIn(root), std::vector<std::string> { "target" });

    // Empty content is a valid write, and the target need not exist beforehand.
    ASSERT_TRUE(files.writeFileAtomic(path("fresh"), bytesOf("")));
    EXPECT_EQ(readText(path("fresh")), "");
    EXPECT_EQ(namesIn(root), (std::vector<std::string> { "fresh", "target" }));
}

TEST_F(StdFileSystemTest, WriteFileAtomicIntoMissingDirectoryCreatesNothing)
{
    EXPECT_FALSE(files.writeFileAtomic(path("missing/target"), bytesOf("x")));
    EXPECT_FALSE(fs::exists(path("missing")));
    EXPECT_TRUE(namesIn(root).empty());
}

// A file cannot replace a directory. The failed write must leave the directory's content alone and
// no temporary file beside it.
TEST_F(StdFileSystemTest, WriteFileAtomicOverADirectoryFailsAndCleansUp)
{
    fs::create_directories(path("busy/inner"));
    EXPECT_FALSE(files.writeFileAtomic(path("busy"), bytesOf("x")));
    EXPECT_TRUE(fs::is_directory(path("busy/inner")));
    EXPECT_EQ(namesIn(root), std::vector<std::string> { "busy" });
}

TEST_F(StdFileSystemTest, ReaderNeverSeesAHalfWrittenTarget)
{
    // Each version is 1 MiB of a single letter, so a mixture or a short read equals neither.
    const std::string first(1 << 20, 'a');
    const std::string second(1 << 20, 'b');
    // The target has to exist before the reader starts, because a read without a value counts as
    // torn.
    ASSERT_TRUE(files.writeFileAtomic(path("target"), bytesOf(first)));

    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    std::thread reader([&] {
        while (!done.load())
        {
            const auto bytes = files.readFile(path("target"));
            if (!bytes || (*bytes != bytesOf(first) && *bytes != bytesOf(second)))
                ++torn;
        }
    });

    // Even rounds write second, as first is already in place, so each of the 40 writes changes the
    // content.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(files.writeFileAtomic(path("target"), bytesOf(i % 2 == 0 ? second : first)));
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

TEST_F(StdFileSystemTest, RemoveFileResults)
{
    writeText(path("file"), "x");
    fs::create_directory(path("empty"));
    fs::create_directories(path("full/inner"));

    EXPECT_TRUE(files.removeFile(path("file")));
    EXPECT_FALSE(fs::exists(path("file")));
    // Removing a name that is already gone reports false.
    EXPECT_FALSE(files.removeFile(path("file")));
    EXPECT_TRUE(files.removeFile(path("empty")));
    // Removal is not recursive: an empty directory goes, a filled one stays.
    EXPECT_FALSE(files.removeFile(path("full")));
    EXPECT_TRUE(fs::exists(path("full/inner")));
}

TEST_F(StdFileSystemTest, ExistsFollowsLinks)
{
    writeText(path("file"), "x");
    fs::create_symlink(path("file"), path("link"));
    fs::create_symlink(path("missing"), path("broken"));

    EXPECT_TRUE(files.exists(path("file")));
    EXPECT_TRUE(files.exists(path("link")));
    EXPECT_TRUE(files.exists(root));
    EXPECT_FALSE(files.exists(path("broken")));
    EXPECT_FALSE(files.exists(path("missing")));
    // A path that runs through a regular file counts as absent and must not throw.
    EXPECT_FALSE(files.exists(path("file/below")));
}

// The result tells whether the directory is there afterwards, not whether this call made it, so
// repeating the call gives true. A regular file at or above the path gives false.
TEST_F(StdFileSystemTest, CreateDirectoriesIsTrueWhenTheDirectoryIsThere)
{
    EXPECT_TRUE(files.createDirectories(path("a/b/c")));
    EXPECT_TRUE(fs::is_directory(path("a/b/c")));
    EXPECT_TRUE(files.createDirectories(path("a/b/c")));
    EXPECT_TRUE(files.createDirectories(path("a")));

    writeText(path("file"), "x");
    EXPECT_FALSE(files.createDirectories(path("file")));
    EXPECT_FALSE(files.createDirectories(path("file/below")));
}

TEST_F(StdFileSystemTest, StampOfRegularFilesOnly)
{
    writeText(path("file"), "1234567");
    // UTIME_OMIT leaves the access time alone. The 999999999 ns must be cut to 999 ms; rounding
    // would give 1600000001000.
    const timespec times[2] = { { 0, UTIME_OMIT }, { 1600000000, 999999999 } };
    ASSERT_EQ(utimensat(AT_FDCWD, path("file").c_str(), times, 0), 0);
    fs::create_symlink(path("file"), path("link"));

    const auto stamp = files.stamp(path("link"));
    ASSERT_TRUE(stamp.has_value());
    EXPECT_EQ(stamp->size, 7);
    EXPECT_EQ(stamp->modifiedMs, 1600000000999);

    EXPECT_FALSE(files.stamp(root).has_value());
    EXPECT_FALSE(files.stamp(path("missing")).has_value());
}

// One slash is added unless the first part is empty or already ends in a slash or backslash. The
// second part is appended unchanged, so "dir" and "/abs" give "dir//abs", where the / operator of
// std::filesystem::path would give "/abs".
TEST(FileSystemJoin, TableOfParts)
{
    const quor::db::StdFileSystem files;
    const struct
    {
        std::string a, b, expected;
    } cases[] = {
        { "dir", "name", "dir/name" },
        { "dir/", "name", "dir/name" },
        { "dir\\", "name", "dir\\name" },
        { "", "name", "name" },
        { "", "", "" },
        { "dir", "", "dir/" },
        { "dir", "/abs", "dir//abs" },
        { "/", "etc", "/etc" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("'" + c.a + "' + '" + c.b + "'");
        EXPECT_EQ(files.join(c.a, c.b), c.expected);
    }
}
