// One record of the parts file: the paste buffer's image from its width on,
// 2,404 bytes, little-endian. The buffer's last cell is not in it.
#pragma once

#include <array>
#include <cstdint>

#include "core/paste_state.h"

namespace pk {

inline constexpr int kPartRecordCells = kPasteCells - 1;           // 1,199
inline constexpr int kPartRecordBytes = 6 + 2 * kPartRecordCells;  // 2,404

using PartImage = std::array<uint8_t, kPartRecordBytes>;

// width, height, row_skip and cells 0 to 1,198 of the buffer.
PartImage part_image(const PasteBuffer& pb);
// The image back into the buffer as it stands, whatever width and height
// it claims; cell 1,199 keeps what it held.
void load_part_image(PasteBuffer& pb, const PartImage& image);

}  // namespace pk
