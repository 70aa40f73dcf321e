#include "controls/surface_button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcutEvent>

SurfaceButton::SurfaceButton(QWidget *parent) : QAbstractButton(parent)
{
    // Qt's button would be fixed in height; hosts place these by hand and expect a plain widget.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QString SurfaceButton::plainCaption(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 < caption.size())
                out += caption.at(++i);
        } else {
            out += caption.at(i);
        }
    }
    return out;
}

void SurfaceButton::drawFocusMark(QImage &image, const QRect &box)
{
    if (box.width() < 2 || box.height() < 2)
        return;
    auto invert = [&image](int x, int y) {
        if ((x + y) % 2 == 0 && image.rect().contains(x, y))
            image.setPixel(x, y, image.pixel(x, y) ^ 0xFFFFFF);
    };
    for (int x = box.left(); x <= box.right(); ++x) {
        invert(x, box.top());
        invert(x, box.bottom());
    }
    for (int y = box.top() + 1; y < box.bottom(); ++y) {
        invert(box.left(), y);
        invert(box.right(), y);
    }
}

int SurfaceButton::keyCode(int key)
{
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 112 + (key - Qt::Key_F1);
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z) || key == Qt::Key_Space)
        return key;
    return 0;
}

int SurfaceButton::shiftBits(Qt::KeyboardModifiers modifiers)
{
    return ((modifiers & Qt::ShiftModifier) ? 1 : 0) | ((modifiers & Qt::ControlModifier) ? 2 : 0)
        | ((modifiers & Qt::AltModifier) ? 4 : 0);
}

int SurfaceButton::buttonBits(Qt::MouseButtons buttons)
{
    return ((buttons & Qt::LeftButton) ? 1 : 0) | ((buttons & Qt::RightButton) ? 2 : 0)
        | ((buttons & Qt::MiddleButton) ? 4 : 0);
}

void SurfaceButton::setCaptionText(const QString &caption)
{
    setText(caption);
    updateAccessibleName();
}

void SurfaceButton::updateAccessibleName()
{
    // A caption-less button (the close box) is known by its tool tip.
    const QString name = plainCaption(text()).trimmed();
    setAccessibleName(name.isEmpty() ? toolTip() : name);
}

void SurfaceButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect box = focusMarkBox();
    if (hasFocus() && !box.isEmpty()) {
        QImage shown = m_surface;
        drawFocusMark(shown, box);
        p.drawImage(0, 0, shown);
    } else {
        p.drawImage(0, 0, m_surface);
    }
}

void SurfaceButton::keyPressEvent(QKeyEvent *event)
{
    QPointer<SurfaceButton> self(this);
    emit keyDown(keyCode(event->key()), shiftBits(event->modifiers()));
    if (!self)
        return;
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).unicode() < 256) {
        emit keyPress(text.at(0).unicode());
        if (!self)
            return;
    }
    // Qt's button leaves Enter to the dialog's default button; here the focused button takes it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!event->isAutoRepeat())
            click();
        return;
    }
    // Space presses; keys the button has no use for go on to the window (Escape closes it).
    QAbstractButton::keyPressEvent(event);
}

void SurfaceButton::keyReleaseEvent(QKeyEvent *event)
{
    QPointer<SurfaceButton> self(this);
    QAbstractButton::keyReleaseEvent(event);
    // A held key repeats its release too; only the real one is raised.
    if (self && !event->isAutoRepeat())
        emit keyUp(keyCode(event->key()), shiftBits(event->modifiers()));
}

void SurfaceButton::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    update();
}

void SurfaceButton::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}

void SurfaceButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    pointerLeft();
}

bool SurfaceButton::event(QEvent *event)
{
    // The access key presses at once, as Enter does. Qt's button would first show the press for
    // a moment and drop the key pressed again meanwhile: "Next" twice in quick succession would
    // move on one page. A key that several buttons share is left to Qt, which moves the focus.
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent *>(event)->isAmbiguous()) {
        click();
        return true;
    }
    const bool handled = QAbstractButton::event(event);
    if (event->type() == QEvent::ToolTipChange)
        updateAccessibleName();
    return handled;
}
