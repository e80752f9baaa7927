// Entry of a fuzz target built without libFuzzer: runs the target once on every file named on the
// command line or lying directly in a folder named there, in name order, as libFuzzer would run it
// on those inputs. A target that finds a fault aborts, which fails the run; so does a run that finds
// no input at all.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace
{

std::vector<std::filesystem::path> inputsOf(const std::filesystem::path& path)
{
    if (!std::filesystem::is_directory(path))
        return { path };

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);

    int replayed = 0;
    for (int i = 1; i < argc; ++i)
        for (const auto& file : inputsOf(argv[i]))
        {
            std::ifstream stream(file, std::ios::binary);
            if (!stream)
            {
                std::fprintf(stderr, "cannot read %s\n", file.c_str());
                return 1;
            }
            const std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(stream),
                                                    std::istreambuf_iterator<char>() };

            // Named before it runs, so that a run that never ends shows which input it was.
            std::printf("%s (%zu bytes)\n", file.c_str(), bytes.size());
            std::fflush(stdout);
            // As libFuzzer does, an empty input comes at a valid address too.
            static const std::uint8_t nothing = 0;
            LLVMFuzzerTestOneInput(bytes.empty() ? &nothing : bytes.data(), bytes.size());
            ++replayed;
        }

    std::printf("%d inputs replayed\n", replayed);
    return replayed > 0 ? 0 : 1;
}
