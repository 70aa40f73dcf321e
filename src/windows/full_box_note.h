#pragma once
#include <QString>

class QLineEdit;
class QWidget;

// Says so when a box is full, so that the end of a paste or of typing that did not fit is not
// lost unseen: a tip at the box when an edit fills it, and while it stays full the same words as
// its tooltip and accessible description, for a screen reader to find.
namespace FullBoxNote {

QString text(int width);

// `full` after an edit by the person (`edited`) or after the program set the text.
void show(QWidget *box, int width, bool full, bool edited);

// Watches a box held to its maxLength.
void watch(QLineEdit *box);

} // namespace FullBoxNote
