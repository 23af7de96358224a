// A panel or menu that opens over another subsystem's box (the colour panel
// and the user parts menu over the sub-menu's palette box) takes the box
// away and puts it back through these, without knowing whose box it is.
#pragma once

namespace pk {

struct Editor;

struct CoveredBox {
  void (*remove)(Editor& ed);
  void (*restore)(Editor& ed);
};

}  // namespace pk
