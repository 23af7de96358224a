// The title of the window and of the page: the map's file name and a mark
// while the sheet holds edits that are not saved, as desktop editors show
// it ("town.txt* — plotkit").
#pragma once

#include <string>

namespace pk {

struct RecoveryCopy;

namespace win {

std::string window_title(const RecoveryCopy& sheet);

}  // namespace win
}  // namespace pk
