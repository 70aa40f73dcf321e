#pragma once
#include <QString>

class QLineEdit;

// Marks a box whose text cannot be used as it stands and says why: the box tinted, the reason
// as its tooltip and accessible description for a screen reader, and shown at the box when the
// person's own edit caused it. An empty reason takes the mark away.
namespace EntryHint {

void show(QLineEdit *box, const QString &problem, bool edited);

// Checks the box with `check` after every change of its text.
void watch(QLineEdit *box, QString (*check)(const QString &text));

} // namespace EntryHint
