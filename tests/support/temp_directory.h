// A fresh temporary directory made the working directory for the lifetime of the object, for
// tests whose code reads or writes files in the working directory.
#pragma once

#include <string>

namespace tarvix::test {

class TemporaryWorkingDirectory {
  public:
    TemporaryWorkingDirectory();
    ~TemporaryWorkingDirectory();
    TemporaryWorkingDirectory(const TemporaryWorkingDirectory&) = delete;
    TemporaryWorkingDirectory& operator=(const TemporaryWorkingDirectory&) = delete;

    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    std::string previous_;
};

}  // namespace tarvix::test
