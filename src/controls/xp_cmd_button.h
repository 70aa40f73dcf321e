#pragma once
#include "controls/panel_button.h"

// Old name, going: main_window.* still uses it (and declare it ahead, so a
// type alias would clash). Remove this header once they say PanelButton.
class XpCmdButton : public PanelButton
{
public:
    using PanelButton::PanelButton;
};
