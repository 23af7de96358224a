// The messages the file commands show for a failed disk call, by the error
// word left in DiskError. A save and a load word some errors differently:
// a missing file is what a load expects to hear about, while a save can
// only have failed to reach the file.
#pragma once

#include <string_view>

namespace pk {

enum class DiskCommand { Save, Load };

// The UTF-8 text of the message, ending in the request to click.
std::string_view disk_error_message(int disk_error, DiskCommand command);

inline constexpr std::string_view kMsgNoFreeSpace =
    "保存先ドライブの空き容量不足です．マウスをクリックして下さい";
// The disk of the program directory's backup/ is full: a file that must be
// written in place cannot have its old content kept first.
inline constexpr std::string_view kMsgBackupNoSpace =
    "控えのドライブの空き容量不足です．マウスをクリックして下さい";
inline constexpr std::string_view kMsgAccessError =
    "アクセス・エラーです．　　　　　　マウスをクリックして下さい";

}  // namespace pk
