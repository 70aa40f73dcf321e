/*
 * Attaches an event filter to a button so that Return and keypad Enter run an action; other events
 * pass through untouched.
 */
#include "windows/enter_press.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>

namespace {
class EnterFilter : public QObject
{
public:
    // The button is the filter's parent and deletes it, so m_button does not outlive its target.
    EnterFilter(QWidget *button, std::function<void()> press)
        : QObject(button), m_button(button), m_press(std::move(press))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_button || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Held down, the key presses once; modified, it is somebody else's shortcut.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (!key->isAutoRepeat() && m_button->isEnabled())
            m_press();
        // Held or disabled, the key is still consumed, so it cannot go on to a dialog's default
        // button.
        return true;
    }

private:
    QWidget *m_button;
    std::function<void()> m_press;
};
} // namespace

void EnterPress::attach(QWidget *button, std::function<void()> press)
{
    // The filter installed last runs first and consumes the key, so after a second attach only the
    // newer action runs.
    button->installEventFilter(new EnterFilter(button, std::move(press)));
}

void EnterPress::attach(QAbstractButton *button)
{
    attach(button, [button] { button->click(); });
}
