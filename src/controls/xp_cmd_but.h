#pragma once
#include "controls/close_box.h"

// Old name, going: main_window.* still uses it (and declare it ahead, so a
// type alias would clash). Remove this header once they say CloseBox.
class XpCmdBut : public CloseBox
{
public:
    using CloseBox::CloseBox;
};
