#include "files/parts_library.h"

namespace pk {

// The user parts library is not built yet.
void user_parts_menu(Editor&) {}
void call_user_part(Editor&) {}
void add_user_part(Editor&) {}
void delete_user_part(Editor&) {}

}  // namespace pk
