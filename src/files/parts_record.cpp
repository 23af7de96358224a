/*
 * Packs the paste buffer into a part record and unpacks it: three header words at offsets 0, 2 and
 * 4, then cell i at 6 + 2 * i, so cell 1,198 fills the record's last bytes, 2,402 and 2,403. Both
 * directions must keep the same offsets.
 */
#include "files/parts_record.h"

namespace pk {
namespace {

void put_word(PartImage& image, int at, uint16_t v) {
  // Low byte first on every host: 0x86A2 is stored as A2 86.
  image[static_cast<size_t>(at)] = static_cast<uint8_t>(v & 0xFF);
  image[static_cast<size_t>(at) + 1] = static_cast<uint8_t>(v >> 8);
}

uint16_t word_at(const PartImage& image, int at) {
  return static_cast<uint16_t>(image[static_cast<size_t>(at)] | image[static_cast<size_t>(at) + 1]
                                                                    << 8);
}

}  // namespace

PartImage part_image(const PasteBuffer& pb) {
  PartImage image{};
  put_word(image, 0, pb.width);
  put_word(image, 2, pb.height);
  put_word(image, 4, pb.row_skip);
  for (int i = 0; i < kPartRecordCells; ++i)
    put_word(image, 6 + 2 * i, pb.cells[static_cast<size_t>(i)]);
  return image;
}

void load_part_image(PasteBuffer& pb, const PartImage& image) {
  pb.width = word_at(image, 0);
  pb.height = word_at(image, 2);
  pb.row_skip = word_at(image, 4);
  for (int i = 0; i < kPartRecordCells; ++i)
    pb.cells[static_cast<size_t>(i)] = word_at(image, 6 + 2 * i);
}

}  // namespace pk
