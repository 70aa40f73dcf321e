#include "windows/full_box_note.h"

#include <QLineEdit>
#include <QToolTip>

namespace FullBoxNote {

QString text(int width)
{
    return QStringLiteral("This box is full: it keeps at most %1 characters.").arg(width);
}

void show(QWidget *box, int width, bool full, bool edited)
{
    const QString note = full ? text(width) : QString();
    if (box->toolTip() != note) {
        box->setToolTip(note);
        box->setAccessibleDescription(note);
    }
    if (full && edited)
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), note, box);
}

void watch(QLineEdit *box)
{
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString &text) {
        show(box, box->maxLength(), text.size() >= box->maxLength(), false);
    });
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        if (text.size() >= box->maxLength())
            show(box, box->maxLength(), true, true);
    });
}

} // namespace FullBoxNote
