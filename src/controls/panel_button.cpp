/*
 * Sets up the large button with a boxed caption and a hint chosen by the caption's first letters.
 * updateHint() passes the caption through hintFor(), so a caption without a match sets an empty
 * hint.
 */
#include "controls/panel_button.h"

#include "controls/caption_label.h"

PanelButton::PanelButton(InfoLine *infoLine, QWidget *parent) : XpCaptionButton(CaptionStrip::Panel, infoLine, parent)
{
    setDefaultCaptionFont(12, true);
    // The valid box switches the label to word wrapping and fixes its size whatever the caption.
    m_label->setFixedBox(QSize(81, 45));
    m_label->setColour(Qt::black);
}

QString PanelButton::tagCaption() const
{
    return QString();
}

void PanelButton::setTagCaption(const QString &)
{
}

QString PanelButton::hintFor(const QString &caption)
{
    const QString three = caption.left(3).trimmed();
    if (three == QLatin1String("Se"))
        return QStringLiteral("Enter todays schedule, and all important information needed for sitter.");
    if (three == QLatin1String("Si"))
        return QStringLiteral("Enter, edit, add hours, or view, sitters information.");
    if (three == QLatin1String("He"))
        return QStringLiteral("Get help, enter your name and phone number, and set options.");
    if (caption.left(2).trimmed() == QLatin1String("Ma"))
        return QStringLiteral("Make this window the top window. Disables other buttons, && a password can be used.");
    return QString();
}

void PanelButton::updateHint()
{
    setHint(hintFor(caption()));
}

void PanelButton::leave()
{
    // Becomes null if a mouseOut handler deletes the button; the hint is cleared only after the
    // handlers have run.
    QPointer<XpCaptionButton> self(this);
    emit mouseOut();
    if (!self)
        return;
    setHint(QString());
    restoreCaptionColour();
    paintResting();
}
