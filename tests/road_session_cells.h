// The cells the real-terminal sessions click: 大きな道, 横, the drag that
// stamps the road, セーブ and 終　了.
#pragma once

#include "rig.h"

namespace pk::test {

constexpr Cell kLargeRoad{20, 12}, kAcross{18, 16}, kSave{22, 66}, kQuit{22, 74};
constexpr Cell kDragFrom{6, 10}, kDragTo{9, 30};

}  // namespace pk::test
