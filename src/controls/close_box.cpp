/*
 * Sets up the cross-marked button: a black caption, a caption font set once, and a separate
 * control font that a new control takes from its container and a loaded one reads from the bag.
 */
#include "controls/close_box.h"

#include "controls/caption_label.h"
#include "controls/property_bag.h"

CloseBox::CloseBox(InfoLine *infoLine, QWidget *parent) : XpCaptionButton(CaptionStrip::Close, infoLine, parent)
{
    setDefaultCaptionFont(9, false);
    m_label->setColour(Qt::black);
}

void CloseBox::initProperties(const QFont &containerFont)
{
    setEnabled(true);
    applyEnabledLook();
    setCaption(objectName());
    setFont(containerFont);
}

void CloseBox::readProperties(const PropertyBag &bag, const QFont &containerFont)
{
    readCommonProperties(bag);
    // The control's own font; the caption keeps its fixed one.
    setFont(bag.read(QStringLiteral("Font"), containerFont).value<QFont>());
}

void CloseBox::writeProperties(PropertyBag &bag, const QFont &) const
{
    writeCommonProperties(bag);
}

QColor CloseBox::enabledCaptionColour() const
{
    return Qt::black;
}

void CloseBox::leave()
{
    // A mouseOut handler may delete the button, so self is tested before paintResting() runs.
    QPointer<XpCaptionButton> self(this);
    emit mouseOut();
    if (!self)
        return;
    paintResting();
}
