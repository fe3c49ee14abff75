/*
 * Loads an ini file when constructed and writes it back whole on save, turning write failures into
 * EIniError.
 */
#include "platform/IniFile.h"

#include <system_error>

#include "platform/WholeFile.h"

namespace plat {

namespace {

bool isMissing(std::error_code e) { return e == std::errc::no_such_file_or_directory; }

std::string writeError(const std::string& path, const std::string& reason) {
    return "Unable to write to " + path + ": " + reason;
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {
    std::vector<std::uint8_t> bytes;
    const std::error_code error = readWholeFile(path_, bytes);
    // A missing file just loads as an empty one; any other error is kept for save.
    if (error && !isMissing(error)) readError_ = error.message();
    loadFromBytes(bytes);
}

void IniFile::save() const {
    // Writing now would replace contents that were never loaded.
    if (!readError_.empty()) throw EIniError(writeError(path_, "the file could not be read (" + readError_ + ")"));
    try {
        replaceWholeFile(path_, toBytes());
    } catch (const std::system_error& e) {
        throw EIniError(writeError(path_, e.code().message()));
    }
}

}  // namespace plat
