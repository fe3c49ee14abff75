/*
 * Turns an error code and a file's path into a finished Japanese message for the user. The code's
 * category picks one of two tables, each giving a cause and a remedy, and the two public functions
 * set that pair below a headline and the path. Nothing is stored between calls.
 */
#include "platform/formats/FileMessages.h"

#include <cerrno>

#include "platform/formats/WholeFile.h"

namespace plat {

namespace {

struct Reason {
    std::string why, whatToDo;
};

Reason fileReason(FileError e) {
    switch (e) {
    case FileError::NotRegular:
        return {"普通のファイルではありません（パイプや装置、フォルダーなど）。",
                "これを移すか消して、普通のファイルを置けるようにしてください。"};
    case FileError::TooLarge:
        return {"このファイルとしては大きすぎます。", "中身を確かめて、要らなければ消してください。"};
    case FileError::UnusableLink:
        return {"ほかのユーザーのリンクか、あなたのものではないファイルを指すリンクです。",
                "リンクを消すか、あなた自身のファイルを指すようにしてください。"};
    // IniFile::save passes this one itself when the earlier read failed; it does not come from a
    // failed write.
    case FileError::KeptUnread:
        return {"起動時に読み込めなかったので、中身を守るため書き換えませんでした。今回の設定は残りません。",
                "読み込めない理由を取り除いてから、もう一度起動してください。"};
    }
    // Reached by a value outside the enumeration, since the switch has no default.
    return {"ファイルを使えません。", "もう一度お試しください。"};
}

Reason systemReason(int e) {
    switch (e) {
    case EACCES: case EPERM:
        return {"このファイルかフォルダーを使う権限がありません。",
                "権限を確かめるか、あなたが書き込めるフォルダーにプログラムを置いてください。"};
    case EROFS:
        return {"書き込めない（読み取り専用の）場所にあります。", "書き込める場所にプログラムを移してください。"};
    case ENOSPC: case EDQUOT: case EFBIG:
        return {"ディスクの空きが足りません。", "要らないファイルを消して空きを作ってから、もう一度お試しください。"};
    case ENOENT: case ENOTDIR:
        return {"入れるはずのフォルダーが見つかりません。", "フォルダーがあるか確かめてください。"};
    case EISDIR:
        return {"同じ名前のフォルダーがあります。", "そのフォルダーの名前を変えるか、別の場所へ移してください。"};
    case EIO:
        return {"ディスクの読み書きに失敗しました。", "ディスクや接続の具合を確かめてください。"};
    case ENOMEM:
        return {"メモリが足りません。", "ほかのプログラムを閉じてから、もう一度お試しください。"};
    case ENAMETOOLONG: case ELOOP:
        return {"場所の名前が長すぎるか、リンクが多すぎます。", "もっと短い場所にプログラムを置いてください。"};
    case EMFILE: case ENFILE:
        return {"開いているファイルが多すぎます。", "ほかのプログラムを閉じるか、開けるファイルの数（ulimit -n）を増やしてください。"};
    // EBUSY also comes from rewriteInPlace, when the file is no longer the one examined before.
    case EBUSY: case ETXTBSY: case EAGAIN:
        return {"ほかのプログラムが使っています。", "しばらくしてから、もう一度お試しください。"};
    // The number is kept in the text: EINVAL, 22 on Linux, shows as "番号 22".
    default:
        return {"システムのエラーです（番号 " + std::to_string(e) + "）。", "もう一度お試しください。"};
    }
}

// Both categories number their errors independently, so the category must be compared before the
// value is read.
Reason reasonOf(std::error_code e) {
    if (e.category() == fileErrorCategory()) return fileReason(FileError(e.value()));
    return systemReason(e.value());
}

}  // namespace

std::string cannotWriteMessage(std::string_view what, const std::string& path, std::error_code reason) {
    const Reason r = reasonOf(reason);
    return std::string(what) + "を書き込めませんでした。\n" + path + "\n\n" + r.why + "\n" + r.whatToDo;
}

// The outcome runs straight into the remedy, so it must bring its own line break, as IniFile's
// does; an empty one leaves the same layout as the write message.
std::string cannotReadMessage(std::string_view what, const std::string& path, std::error_code reason,
                              std::string_view outcome) {
    const Reason r = reasonOf(reason);
    return std::string(what) + "を読み込めませんでした。\n" + path + "\n\n" + r.why + "\n" + std::string(outcome) +
           r.whatToDo;
}

}  // namespace plat
