/*
 * Merges mouse-down and click into pressed(), ignoring a click made while m_releasing is set.
 */
#include "windows/press_button.h"

#include <QPointer>

PressButton::PressButton(InfoLine *infoLine, QWidget *parent) : CommandButton(infoLine, parent)
{
    connect(this, &XpCaptionButton::mouseDown, this, &PressButton::pressed);
    connect(this, &XpCaptionButton::clicked, this, [this] {
        if (!m_releasing)
            emit pressed();
    });
}

void PressButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The click may delete this button, so the flag is touched only if it survives.
    QPointer<PressButton> self(this);
    m_releasing = true;
    CommandButton::mouseReleaseEvent(event);
    if (self)
        m_releasing = false;
}
