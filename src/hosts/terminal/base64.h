// Base64 (RFC 4648, with padding): how the clipboard and the kitty
// graphics travel to the terminal as printable bytes.
#pragma once

#include <string>
#include <string_view>

namespace pk::term {

std::string base64(std::string_view bytes);

}  // namespace pk::term
