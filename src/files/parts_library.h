// The user parts library: blocks of the paste buffer kept in the parts
// file beside the program, called back, added and deleted from a menu.
#pragma once

#include "core/covered_box.h"

namespace pk {

struct Editor;

// A left click on the half-width editor's message row; acts only on the
// ユーザーパーツ機能 label, and returns when the menu is closed.
// The menu takes the palette editor's box away while it is open.
void user_parts_menu(Editor& ed, const CoveredBox& palette_box);
// The menu's commands; each returns to the menu.
void call_user_part(Editor& ed);
void add_user_part(Editor& ed);
void delete_user_part(Editor& ed);

}  // namespace pk
