/*
 * Picks the message for a disk error code, worded by whether a save or a load failed.
 */
#include "files/disk_error.h"

#include "platform/dos_errors.h"

namespace pk {

std::string_view disk_error_message(int disk_error, DiskCommand command) {
  const bool save = command == DiskCommand::Save;
  switch (disk_error) {
    case kCriticalWriteProtected:
      return save ? "ライト・プロテクトされています．　マウスをクリックして下さい"
                  : kMsgAccessError;
    case kDosFileNotFound:
      return save ? kMsgAccessError
                  : "ファイルが存在しません．          マウスをクリックして下さい";
    case kDosPathNotFound:
      return "ドライブの指定が違います．　　　　マウスをクリックして下さい";
    case kCriticalNotReady:
      return "ドライブの準備が出来ていません．　マウスをクリックして下さい";
    // Only a save reports missing space; on a load this code gets the general access error, like
    // codes without a case.
    case kDosDiskFull:
      return save ? kMsgNoFreeSpace : kMsgAccessError;
    default:
      return kMsgAccessError;
  }
}

}  // namespace pk
