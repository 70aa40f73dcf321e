/*
 * Adds a tag caption and timer hints to the shared caption button. updateHint() picks a hint from
 * the caption's first letters, and leave() clears it, reports mouseOut, and then restores the
 * caption colour and resting picture.
 */
#include "controls/command_button.h"

#include "controls/caption_label.h"
#include "controls/look.h"
#include "controls/property_bag.h"

CommandButton::CommandButton(InfoLine *infoLine, QWidget *parent)
    : XpCaptionButton(CaptionStrip::Command, infoLine, parent)
{
    setDefaultCaptionFont(9.75, true);
    m_label->setColour(Look::buttonText());
}

QString CommandButton::tagCaption() const
{
    return m_tagCaption;
}

void CommandButton::setTagCaption(const QString &tag)
{
    m_tagCaption = tag;
}

QString CommandButton::startHint()
{
    return QStringLiteral("Use a timer to keep track of hours worked.");
}

QString CommandButton::endHint()
{
    return QStringLiteral("Stops timer. Go to \"Sitter List\" to add to sitters total hours worked.");
}

void CommandButton::readProperties(const PropertyBag &bag, const QFont &containerFont)
{
    XpCaptionButton::readProperties(bag, containerFont);
    m_tagCaption = bag.read(QStringLiteral("TagCaption"), m_tagCaption).toString();
}

void CommandButton::writeProperties(PropertyBag &bag, const QFont &containerFont) const
{
    XpCaptionButton::writeProperties(bag, containerFont);
    bag.write(QStringLiteral("TagCaption"), m_tagCaption, m_tagCaption);
}

void CommandButton::updateHint()
{
    const QString c = caption();
    // The match is case-sensitive and at the very beginning: "Start" gives "Star", while "&Start"
    // gives "&Sta" and sets nothing. A caption that matches neither test keeps the hint it had.
    if (c.left(4).trimmed() == QLatin1String("Star"))
        setHint(startHint());
    if (c.left(3).trimmed() == QLatin1String("End"))
        setHint(endHint());
}

void CommandButton::leave()
{
    // Handlers of mouseOut may destroy the button; self then becomes null.
    QPointer<XpCaptionButton> self(this);
    setHint(QString());
    emit mouseOut();
    if (!self)
        return;
    restoreCaptionColour();
    paintResting();
}
