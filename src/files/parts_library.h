// The user parts library: blocks of the paste buffer kept in the parts
// file beside the program, called back, added and deleted from a menu.
#pragma once

namespace pk {

struct Editor;

// A left click on the half-width editor's message row; acts only on the
// ユーザーパーツ機能 label, and returns when the menu is closed.
void user_parts_menu(Editor& ed);
// The menu's commands; each returns to the menu.
void call_user_part(Editor& ed);
void add_user_part(Editor& ed);
void delete_user_part(Editor& ed);

}  // namespace pk
