// The sheet's history for undo and redo: each step holds the cells that one
// change wrote, with what they held before and after.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/sheet_state.h"

namespace pk {

// The most steps kept; the oldest goes when another is recorded.
inline constexpr size_t kUndoSteps = 1000;

struct CellChange {
  uint16_t cell;  // index into EditData, overflow lines included
  TextCode before;
  TextCode after;
};

// The map file the sheet belongs to: a load changes it with the sheet, and
// undoing the load gives the sheet its own name back.
struct SheetName {
  std::string current_name;  // CurrentFileName
  uint8_t name_known = 0;    // FileNameKnown
  bool operator==(const SheetName&) const = default;
};

struct UndoStep {
  std::vector<CellChange> cells;
  SheetName name_before, name_after;
};

struct UndoState {
  std::array<TextCode, kStoreCells> recorded{};  // the sheet as the history last saw it
  SheetName recorded_name;                       // and the name it had then
  bool started = false;                          // recorded holds the sheet
  std::deque<UndoStep> undo;                     // newest last
  std::deque<UndoStep> redo;                     // the next redo last
  uint8_t asking = 0;                            // questions open (nested), no undo then
  uint64_t changes = 0;                          // bumped at every step taken or stepped through
  // What the recovery copy last handed to the machine was made from.
  uint64_t copied_changes = 0;
  uint32_t copied_snapshots = 0;
};

}  // namespace pk
