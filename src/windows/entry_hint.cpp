/*
 * Marks a line edit whose text has a problem, with a tinted base, a tooltip and an accessible
 * description, and clears the marks once the check returns an empty string.
 */
#include "windows/entry_hint.h"

#include <QLineEdit>
#include <QToolTip>

namespace EntryHint {

void show(QLineEdit *box, const QString &problem, bool edited)
{
    const bool marked = !problem.isEmpty();
    // The box itself remembers the last problem, so keystrokes that leave it unchanged skip the
    // palette work. Never set, it reads as empty.
    if (box->property("entryProblem").toString() != problem) {
        box->setProperty("entryProblem", problem);
        box->setToolTip(problem);
        box->setAccessibleDescription(problem);
        // The base colour alone, so the box keeps the style's frame and focus look.
        QPalette pal = box->palette();
        pal.setColor(QPalette::Base, marked ? QColor(255, 226, 222) : QPalette().color(QPalette::Base));
        box->setPalette(pal);
    }
    if (marked && edited)
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), problem, box);
    else if (!marked && QToolTip::isVisible() && edited)
        QToolTip::hideText();
}

void watch(QLineEdit *box, QString (*check)(const QString &text))
{
    // Typing emits both signals, setText() only textChanged: text set by the program is marked
    // without a popup.
    QObject::connect(box, &QLineEdit::textChanged, box,
                     [box, check](const QString &text) { show(box, check(text), false); });
    QObject::connect(box, &QLineEdit::textEdited, box,
                     [box, check](const QString &text) { show(box, check(text), true); });
}

} // namespace EntryHint
