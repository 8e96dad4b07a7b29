// A fresh temporary working directory, removed again with everything in it.
#include "support/temp_directory.h"

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace tarvix::test {

TemporaryWorkingDirectory::TemporaryWorkingDirectory() {
    previous_ = std::filesystem::current_path().string();
    char pattern[] = "/tmp/tarvix-dir-XXXXXX";
    if (mkdtemp(pattern) != nullptr) {
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
}

TemporaryWorkingDirectory::~TemporaryWorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

}  // namespace tarvix::test
