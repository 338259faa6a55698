// Benchmarks build processors, which scan presets and write the window-size file:
// point both at a temporary folder before any benchmark runs.
#include "presets/UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
struct BenchSandbox
{
    BenchSandbox()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vela-bench-XXXXXX").string();

        if (::mkdtemp (pattern.data()) == nullptr)
            return;

        folder = pattern;
        ::setenv (vela::presetFolderVariable, (folder / "Presets").c_str(), 1);
        ::setenv (vela::configFolderVariable, (folder / "VelaSystem").c_str(), 1);
    }

    ~BenchSandbox()
    {
        std::error_code ignored;

        if (! folder.empty())
            std::filesystem::remove_all (folder, ignored);
    }

    std::filesystem::path folder;
};

const BenchSandbox sandbox;
} // namespace
