#include "windows/print_preview_keys.h"

#include "windows/enter_press.h"

#include <QAction>
#include <QEvent>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

namespace {
// Widens the preview to `width` when it is first shown, once it has the size it opens with
// (worked out from its first pages, which are laid out only then).
class WidenOnShow : public QObject
{
public:
    WidenOnShow(QWidget *dialog, int width) : QObject(dialog), m_width(width) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *dialog = static_cast<QWidget *>(watched);
            const QRect shown = dialog->geometry();
            if (shown.width() < m_width) {
                // Still centred where it was, and on the screen.
                int x = shown.center().x() - m_width / 2;
                if (const QScreen *screen = dialog->screen()) {
                    const QRect room = screen->availableGeometry();
                    x = qBound(room.left(), x, qMax(room.left(), room.right() + 1 - m_width - 16));
                }
                dialog->setGeometry(x, shown.y(), m_width, shown.height());
            }
            deleteLater();
        }
        return false;
    }

private:
    int m_width;
};
} // namespace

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
    // tools, or, on a screen too narrow for that, Print first. Room is kept for the frame.
    const int wanted = bar->sizeHint().width() + 24;
    const int room = dialog.screen() ? dialog.screen()->availableGeometry().width() - 16 : wanted;
    dialog.installEventFilter(new WidenOnShow(&dialog, qMin(wanted, room)));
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
