#include "platform/formats/IniFile.h"

#include "platform/formats/FileMessages.h"
#include "platform/formats/WholeFile.h"

namespace plat {

namespace {

constexpr const char* What = "設定ファイル";

// A pipe or a device in the file's place held nothing to keep, and a link that is not the
// user's own is refused by the writer itself.
bool keepsUnreadFile(std::error_code e) {
    return e && e != std::errc::no_such_file_or_directory && e != FileError::NotRegular &&
           e != FileError::UnusableLink;
}

}  // namespace

IniFile::IniFile(std::string path) : IniFile(FileFolder(path.substr(0, path.rfind('/') + 1)), path.substr(path.rfind('/') + 1)) {
    path_ = std::move(path);
}

IniFile::IniFile(FileFolder folder, std::string name)
    : folder_(std::move(folder)), name_(std::move(name)), path_(folder_.path() + name_) {
    std::vector<std::uint8_t> bytes;
    readError_ = readWholeFile(folder_, name_, bytes, MaxBytes);
    loadFromBytes(bytes);
}

std::string IniFile::readProblem() const {
    if (!readError_ || readError_ == std::errc::no_such_file_or_directory) return {};
    return cannotReadMessage(What, path_, readError_, "前回の設定の代わりに、初めの設定で始めます。\n");
}

void IniFile::save() const {
    if (keepsUnreadFile(readError_)) throw EIniError(cannotWriteMessage(What, path_, FileError::KeptUnread));
    try {
        replaceWholeFile(folder_, name_, toBytes());
    } catch (const std::system_error& e) {
        throw EIniError(cannotWriteMessage(What, path_, e.code()));
    }
}

}  // namespace plat
