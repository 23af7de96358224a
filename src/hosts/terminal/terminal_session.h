// One run of the editor in the terminal.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hosts/common/session.h"

namespace pk {

class Machine;

namespace term {
class ScreenOutput;
struct PixelSetup;
}  // namespace term

// Makes the pixel output for a terminal that draws pictures; null, with
// the reason in *error, when it cannot (its module does not load).
using PixelOutputMaker =
    std::function<std::unique_ptr<term::ScreenOutput>(const term::PixelSetup&, std::string* error)>;

// Runs `body` (the editor) with the terminal set up, and gives the terminal
// back as it was on every way out. With `options.pixels` asking for a
// picture and a terminal that draws one, `make_pixels` makes its output.
// Returns the exit code.
int run_in_terminal(Machine& m, const SessionOptions& options, const std::function<int()>& body,
                    const PixelOutputMaker& make_pixels = {});

}  // namespace pk
