#pragma once
#include <functional>

class QAbstractButton;
class QWidget;

// Enter and keypad Enter press a focused button that would otherwise only take Space: the
// toolkit's tool buttons, and picture buttons outside a dialog.
namespace EnterPress {
// `press` runs for Enter while `button` has the focus and is enabled.
void attach(QWidget *button, std::function<void()> press);
// The button is clicked, as Space would click it.
void attach(QAbstractButton *button);
} // namespace EnterPress
