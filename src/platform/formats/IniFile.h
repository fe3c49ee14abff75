#pragma once
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/formats/Profile.h"
#include "platform/formats/WholeFile.h"

namespace plat {

class EIniError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A profile file on disk: read whole when opened, written whole by save().
class IniFile : public Profile {
public:
    // Larger than any settings file a person keeps: such a file is not read.
    static constexpr std::size_t MaxBytes = 16 * 1024 * 1024;

    // A file that is missing or cannot be read gives an empty profile.
    explicit IniFile(std::string path);
    // The file of that name in the folder, written there whatever its path leads to by then.
    IniFile(FileFolder folder, std::string name);

    const std::string& path() const { return path_; }
    // Why the file could not be read, for the user; empty when it was read or is missing.
    std::string readProblem() const;

    // Replaces the file atomically with the profile as it stands now. Raises EIniError with
    // one message for the user when that cannot be done, and then the old file is left as
    // it was; also when the old file could not be read, so that what it held is not lost.
    void save() const;

private:
    FileFolder folder_;
    std::string name_;
    std::string path_;
    std::error_code readError_;
};

}  // namespace plat
