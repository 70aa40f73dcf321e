#include "windows/print_preview_keys.h"

#include "windows/enter_press.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

QToolButton *PrintPreviewKeys::prepare(QPrintPreviewDialog &dialog)
{
    // The preview's own action, whatever the dialog prints with and asks before printing.
    QAction *print = nullptr;
    QToolBar *bar = nullptr;
    for (QToolBar *b : dialog.findChildren<QToolBar *>()) {
        for (QAction *action : b->actions()) {
            if (action->text() == QPrintPreviewDialog::tr("Print")) {
                print = action;
                bar = b;
            }
        }
    }
    if (!print)
        return nullptr;
    print->setShortcut(QKeySequence::Print);
    print->setShortcutContext(Qt::WindowShortcut);

    // At its usual size the preview hides Print, the last but one of its tools, behind the
    // toolbar's overflow arrow, where neither Tab nor a glance finds it: wide enough for all its
    // tools, or, on a screen too narrow for that, Print first.
    // The size it would open with, then wider where needed; room is kept for the window's frame.
    dialog.adjustSize();
    const int wanted = bar->sizeHint().width() + 24;
    const int room = dialog.screen() ? dialog.screen()->availableGeometry().width() - 16 : wanted;
    if (dialog.width() < wanted)
        dialog.resize(qMin(wanted, room), dialog.height());
    if (wanted > room)
        bar->insertAction(bar->actions().value(0), print);

    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(print));
    if (button) {
        button->setObjectName("PreviewPrint");
        button->setFocusPolicy(Qt::StrongFocus);
        EnterPress::attach(button);
    }
    return button;
}
