// The eighteen map pieces as one table. The patterns are written here as
// UTF-8 text and turned into screen cells once, the first time a piece is
// asked for: a single-byte Shift_JIS character is one cell, a double-byte
// one the two halves that the text screen holds.
#include <stdexcept>
#include <string>

#include "platform/sjis.h"
#include "stamping/stamping.h"

namespace pk {
namespace {

struct PieceText {
  uint8_t height, width, lowest_row, rightmost_col;
  uint16_t floor_px;
  MenuItem item;
  bool road;
  RoadSize size;
  RoadDirection direction;
  std::array<const char*, kPieceMaxRows> rows_utf8;
};

constexpr MenuItem kLargeRoad = MenuItem::LargeRoad, kNormalRoad = MenuItem::NormalRoad,
                   kSmallRoad = MenuItem::SmallRoad;

constexpr RoadSize L = RoadSize::Large, N = RoadSize::Normal, S = RoadSize::Small;

// In the order of Piece. Every road, whatever its height, can be anchored
// down to row 13 and lets the pointer down to row 16 in a drag; houses and
// crossings reach row 16 and column 79 exactly.
// clang-format off
constexpr PieceText kPieces[kPieceCount] = {
    // Large roads.
    {4, 4, 13, 76, 271, kLargeRoad, true, L, RoadDirection::Horizontal,
     {"----", "    ", "    ", "----"}},
    {4, 8, 13, 72, 271, kLargeRoad, true, L, RoadDirection::Vertical,
     {"|      |", "|      |", "|      |", "|      |"}},
    {4, 15, 13, 65, 271, kLargeRoad, true, L, RoadDirection::RightDiagonal,
     {"      ／     ／", "    ／     ／  ", "  ／     ／    ", "／     ／      "}},
    {4, 15, 13, 65, 271, kLargeRoad, true, L, RoadDirection::LeftDiagonal,
     {"＼     ＼      ", "  ＼     ＼    ", "    ＼     ＼  ", "      ＼     ＼"}},
    // Normal roads.
    {3, 4, 13, 76, 271, kNormalRoad, true, N, RoadDirection::Horizontal, {"----", "    ", "----"}},
    {4, 6, 13, 72, 271, kNormalRoad, true, N, RoadDirection::Vertical,
     {"|    |", "|    |", "|    |", "|    |"}},
    {4, 13, 13, 67, 271, kNormalRoad, true, N, RoadDirection::RightDiagonal,
     {"      ／   ／", "    ／   ／  ", "  ／   ／    ", "／   ／      "}},
    {4, 13, 13, 67, 271, kNormalRoad, true, N, RoadDirection::LeftDiagonal,
     {"＼   ＼      ", "  ＼   ＼    ", "    ＼   ＼  ", "      ＼   ＼"}},
    // Small roads.
    {2, 4, 13, 76, 271, kSmallRoad, true, S, RoadDirection::Horizontal, {"----", "----"}},
    {4, 4, 13, 72, 271, kSmallRoad, true, S, RoadDirection::Vertical, {"|  |", "|  |", "|  |", "|  |"}},
    {4, 11, 13, 69, 271, kSmallRoad, true, S, RoadDirection::RightDiagonal,
     {"      ／ ／", "    ／ ／  ", "  ／ ／    ", "／ ／      "}},
    {4, 11, 13, 69, 271, kSmallRoad, true, S, RoadDirection::LeftDiagonal,
     {"＼ ＼      ", "  ＼ ＼    ", "    ＼ ＼  ", "      ＼ ＼"}},
    // Houses.
    {5, 9, 12, 71, 256, MenuItem::LargeHouse, false, L, RoadDirection::None,
     {"+-------+", "|       |", "|       |", "|       |", "+-------+"}},
    {4, 7, 13, 73, 271, MenuItem::NormalHouse, false, N, RoadDirection::None,
     {"+-----+", "|     |", "|     |", "+-----+"}},
    {3, 5, 14, 75, 287, MenuItem::SmallHouse, false, S, RoadDirection::None,
     {"+---+", "|   |", "+---+"}},
    // Crossings.
    {6, 12, 11, 68, 239, MenuItem::LargeCrossing, false, L, RoadDirection::None,
     {"  |      |  ", "--+      +--", "            ", "            ", "--+      +--",
      "  |      |  "}},
    {5, 10, 12, 70, 255, MenuItem::MiddleCrossing, false, N, RoadDirection::None,
     {"  |    |  ", "--+    +--", "          ", "--+    +--", "  |    |  "}},
    {4, 8, 13, 72, 271, MenuItem::SmallCrossing, false, S, RoadDirection::None,
     {"  |  |  ", "--+  +--", "--+  +--", "  |  |  "}},
};
// clang-format on

PartSpec build(const PieceText& t) {
  PartSpec p{t.height, t.width, t.lowest_row, t.rightmost_col, t.floor_px,
             t.item,   t.road,  t.size,       t.direction,     {}};
  p.cells.fill(kBlankCell);
  for (int r = 0; r < t.height; ++r) {
    const std::string bytes = sjis(t.rows_utf8[r]);
    int col = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<uint8_t>(bytes[i]);
      if (is_sjis_single(b)) {
        if (col >= t.width) throw std::logic_error("map piece row wider than the piece");
        p.cells[r * t.width + col++] = b;
      } else {
        if (i + 1 >= bytes.size() || col + 1 >= t.width)
          throw std::logic_error("map piece row wider than the piece");
        const CellPair halves = sjis_to_text_code(b, static_cast<uint8_t>(bytes[++i]));
        p.cells[r * t.width + col++] = halves.left;
        p.cells[r * t.width + col++] = halves.right;
      }
    }
    if (col != t.width) throw std::logic_error("map piece row narrower than the piece");
  }
  return p;
}

const std::array<PartSpec, kPieceCount>& all_pieces() {
  static const std::array<PartSpec, kPieceCount> pieces = [] {
    std::array<PartSpec, kPieceCount> out{};
    for (int i = 0; i < kPieceCount; ++i) out[i] = build(kPieces[i]);
    return out;
  }();
  return pieces;
}

}  // namespace

const PartSpec& piece_spec(Piece piece) { return all_pieces()[static_cast<int>(piece)]; }

const PartSpec& road_piece(RoadSize size, RoadDirection direction) {
  return all_pieces()[static_cast<int>(size) * 4 + (static_cast<int>(direction) & 3)];
}

}  // namespace pk
