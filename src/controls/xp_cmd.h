#pragma once
#include "controls/command_button.h"

// Old name, going: main_window.*, program.cpp and words_window.* still use it (and declare it ahead, so a
// type alias would clash). Remove this header once they say CommandButton.
class XpCmd : public CommandButton
{
public:
    using CommandButton::CommandButton;
};
