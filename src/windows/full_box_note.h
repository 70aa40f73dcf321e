#pragma once
#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

// Says so when a box is full, so that the end of a paste or of typing that did not fit is not
// lost unseen: a tip at the box when an edit fills it, and while it stays full the same words as
// its tooltip and accessible description, for a screen reader to find. Characters its field
// cannot store are said the same way, while the box holds what was left.
namespace FullBoxNote {

QString text(int width);
QString refusedText(const QStringList &characters);

// `full` after an edit by the person (`edited`) or after the program set the text.
void show(QWidget *box, int width, bool full, bool edited);

// An edit brought `characters` the field cannot store; they were left out, leaving `result`.
// With `describe` the words also stay as the box's tooltip and description while it holds
// `result`; without, they are only shown at the box.
void refused(QWidget *box, const QStringList &characters, const QString &result, bool describe = true);

// Watches a box held to its maxLength, or to `width` characters by its validator.
void watch(QLineEdit *box);
void watch(QLineEdit *box, int width);

} // namespace FullBoxNote
