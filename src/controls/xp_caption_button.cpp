/*
 * Paints a caption button from one cell of a picture strip and turns pointer, key and property
 * changes into a choice of cell, caption colour and hint. The mouse handlers do not pass their
 * events on to Qt's button, so they raise activated and clicked themselves; presses from elsewhere
 * come in through the signals wired in the constructor. Hover starts in a move inside the bounds
 * and ends in pointerLeft, which hands over to the variant's leave. A host's handler may destroy
 * the button, so after a signal the mouse handlers touch members only if a QPointer taken
 * beforehand is still set.
 */
#include "controls/xp_caption_button.h"

#include "controls/caption_label.h"
#include "controls/ole_colour.h"
#include "controls/property_bag.h"
#include "core/info_line.h"

#include <QMouseEvent>
#include <QPainter>

XpCaptionButton::XpCaptionButton(CaptionStrip::Variant variant, InfoLine *infoLine, QWidget *parent)
    : SurfaceButton(parent), m_strip(CaptionStrip::strip(variant)), m_infoLine(infoLine)
{
    // Without tracking, moves with no button held would never reach the hover logic.
    setMouseTracking(true);

    m_label = new CaptionLabel(this);
    m_label->setObjectName(QStringLiteral("lbl"));

    // Presses that do not come from the mouse: Space held down, Enter, the access key and the
    // accessible Press action show the pressed cell while Qt holds the button down.
    connect(this, &QAbstractButton::pressed, this, [this] { paintCell(CaptionStrip::Pressed); });
    connect(this, &QAbstractButton::released, this, &XpCaptionButton::paintResting);
    // A mouse press has already raised activated by the time its click arrives, so m_mouseClicking
    // holds it back here. A click by Space or Enter finds the flag false and raises it.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!m_mouseClicking)
            emit activated();
    });

    m_font = font();
    paintResting();
}

XpCaptionButton::~XpCaptionButton() = default;

QString XpCaptionButton::caption() const
{
    return m_caption;
}

void XpCaptionButton::setCaption(const QString &caption)
{
    m_caption = caption;
    m_label->setText(caption);
    paintResting();
    // The label may have a new size after its text changed, so it is centred again.
    placeCaption();
    // The base gets the caption with its "&" marks still in it, as the access key is taken from
    // them.
    setCaptionText(caption);
}

int XpCaptionButton::state() const
{
    return m_state;
}

void XpCaptionButton::setState(int state)
{
    // Stored as given, even when paintResting has no cell for it, so state() and the written
    // property return the same number.
    m_state = state;
    paintResting();
}

void XpCaptionButton::setInfoLine(InfoLine *line)
{
    m_infoLine = line;
}

InfoLine *XpCaptionButton::infoLine() const
{
    return m_infoLine;
}

CaptionLabel *XpCaptionButton::captionLabel() const
{
    return m_label;
}

int XpCaptionButton::restingCell() const
{
    return m_restingCell;
}

int XpCaptionButton::paintedCell() const
{
    return m_paintedCell;
}

QColor XpCaptionButton::hoverCaptionColour()
{
    return QColor(192, 0, 192);
}

QColor XpCaptionButton::disabledCaptionColour()
{
    return QColor(161, 161, 146);
}

void XpCaptionButton::paintCell(int cell)
{
    // Recorded before the size is looked at, so paintedCell tells the last cell asked for even
    // when there is no area to paint.
    m_paintedCell = cell;
    if (m_surface.size() != size())
        m_surface = QImage(size(), QImage::Format_RGB32);
    // A button with no width or height gives a null image, which a painter cannot draw on.
    if (!m_surface.isNull()) {
        QPainter p(&m_surface);
        CaptionStrip::paintCell(p, m_strip, cell, width(), height());
    }
    update();
}

void XpCaptionButton::paintResting()
{
    // The resting cell is remembered apart from the painted one. State 1 followed by 5 still rests
    // on Default, and a disabled button keeps its resting cell for when it is enabled again.
    if (m_state == 1)
        m_restingCell = CaptionStrip::Default;
    else if (m_state == 0)
        m_restingCell = CaptionStrip::Normal;
    paintCell(isEnabled() ? m_restingCell : int(CaptionStrip::Disabled));
}

void XpCaptionButton::placeCaption()
{
    // A caption larger than the button hangs over evenly on both sides: a 60 pixel button with an
    // 80 pixel label puts the label at x = -10.
    m_label->move((width() - m_label->width()) / 2, (height() - m_label->height()) / 2);
}

void XpCaptionButton::setHint(const QString &text)
{
    // The guarded pointer turns null when the hint line is destroyed first, and the text is then
    // dropped.
    if (m_infoLine)
        m_infoLine->setText(text);
}

void XpCaptionButton::restoreCaptionColour()
{
    m_label->setColour(OleColour::toColor(m_foreColor, palette()));
}

QColor XpCaptionButton::enabledCaptionColour() const
{
    return OleColour::toColor(m_foreColor, palette());
}

void XpCaptionButton::applyEnabledLook()
{
    paintResting();
    m_label->setColour(isEnabled() ? enabledCaptionColour() : disabledCaptionColour());
    update();
}

void XpCaptionButton::setDefaultCaptionFont(qreal pointSize, bool bold)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    // Only the label gets this font. m_font is left alone, so buttonFont does not report it.
    m_label->setFont(f);
}

void XpCaptionButton::initProperties(const QFont &containerFont)
{
    setEnabled(true);
    // Called outright because setEnabled sends no change event when the button is already enabled.
    applyEnabledLook();
    setButtonFont(containerFont);
    setCaption(objectName());
}

void XpCaptionButton::readCommonProperties(const PropertyBag &bag)
{
    setState(bag.read(QStringLiteral("State"), 0).toInt());
    setEnabled(bag.read(QStringLiteral("Enabled"), true).toBool());
    applyEnabledLook();
    setCaption(bag.read(QStringLiteral("Caption"), objectName()).toString());
}

void XpCaptionButton::writeCommonProperties(PropertyBag &bag) const
{
    // These defaults are the ones readCommonProperties falls back on; change the two together.
    bag.write(QStringLiteral("State"), state(), 0);
    bag.write(QStringLiteral("Enabled"), isEnabled(), true);
    bag.write(QStringLiteral("Caption"), caption(), objectName());
}

void XpCaptionButton::readProperties(const PropertyBag &bag, const QFont &containerFont)
{
    readCommonProperties(bag);
    // Coming after Enabled, this gives a button loaded disabled its stored caption colour.
    setForeColor(bag.read(QStringLiteral("ForeColor"), OleColour::ButtonText).toUInt());
    setButtonFont(bag.read(QStringLiteral("Font"), containerFont).value<QFont>());
}

void XpCaptionButton::writeProperties(PropertyBag &bag, const QFont &containerFont) const
{
    writeCommonProperties(bag);
    bag.write(QStringLiteral("Font"), buttonFont(), containerFont);
    bag.write(QStringLiteral("ForeColor"), foreColor(), OleColour::ButtonText);
}

quint32 XpCaptionButton::foreColor() const
{
    return m_foreColor;
}

void XpCaptionButton::setForeColor(quint32 colour)
{
    // The raw number is kept, so writeProperties stores what was set and not the colour it
    // resolved to.
    m_foreColor = colour;
    const QColor c = OleColour::toColor(colour, palette());
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, c);
    setPalette(pal);
    m_label->setColour(c);
    update();
}

QFont XpCaptionButton::buttonFont() const
{
    return m_font;
}

void XpCaptionButton::setButtonFont(const QFont &font)
{
    // Every attribute is set, so none is left to be inherited from the window.
    QFont f;
    f.setFamily(font.family());
    // Qt reports a point size of -1 for a font sized in pixels; the application's default size is
    // used then.
    f.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() : QFont().pointSizeF());
    f.setBold(font.bold());
    f.setItalic(font.italic());
    f.setUnderline(font.underline());
    f.setStrikeOut(font.strikeOut());
    m_font = f;
    setFont(f);
    // setFont brings a FontChange event only if the font really differs, so the caption is given
    // the font here as well and does not depend on changeEvent.
    applyCaptionFont(f);
    update();
}

void XpCaptionButton::applyCaptionFont(const QFont &font)
{
    m_label->setFont(font);
    // The self-sizing caption changed size with its font; keep it centred.
    placeCaption();
}

bool XpCaptionButton::inBounds(const QPointF &pos) const
{
    // The right and bottom edges count as inside.
    return pos.x() >= 0 && pos.y() >= 0 && pos.x() <= width() && pos.y() <= height();
}

void XpCaptionButton::mousePressEvent(QMouseEvent *event)
{
    press(event, true);
}

void XpCaptionButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is still a press, but it makes no second click.
    press(event, false);
}

void XpCaptionButton::press(QMouseEvent *event, bool armClick)
{
    // Only the left button changes the arming, so a right press during a left one does not cancel
    // the click. The second press of a double click disarms it, and the release that follows
    // raises mouseUp but no clicked.
    if (event->button() == Qt::LeftButton)
        m_clickArmed = armClick;
    const QPointF pos = event->position();
    QPointer<XpCaptionButton> self(this);
    emit mouseDown(buttonBits(event->button()), shiftBits(event->modifiers()), float(pos.x()), float(pos.y()));
    // The handler may have run a modal window that closed this button's window for good.
    if (!self)
        return;
    emit activated();
    if (!self)
        return;
    // Painted after the handlers, since one that sets the caption or state would put the resting
    // cell back.
    paintCell(CaptionStrip::Pressed);
}

void XpCaptionButton::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    if (!inBounds(pos)) {
        // Dragged off with a button held: Qt sends no Leave until the button is let go.
        pointerLeft();
        return;
    }
    // Set before the signal, so that a Leave arriving while a handler runs still ends the hover.
    m_hovering = true;
    QPointer<XpCaptionButton> self(this);
    emit mouseMove(buttonBits(event->buttons()), shiftBits(event->modifiers()), float(pos.x()), float(pos.y()));
    if (!self)
        return;
    if (hasHoverColour())
        m_label->setColour(hoverCaptionColour());
    updateHint();
    // The test is for the left button alone: left and right held together show the hot cell.
    paintCell(event->buttons() == Qt::LeftButton ? CaptionStrip::Pressed : CaptionStrip::Hot);
}

void XpCaptionButton::mouseReleaseEvent(QMouseEvent *event)
{
    bool click = false;
    if (event->button() == Qt::LeftButton) {
        // A click needs an armed press and a release inside the button; dragging off and letting
        // go there raises only mouseUp.
        click = m_clickArmed && inBounds(event->position());
        m_clickArmed = false;
    }
    const QPointF pos = event->position();
    QPointer<XpCaptionButton> self(this);
    emit mouseUp(buttonBits(event->button()), shiftBits(event->modifiers()), float(pos.x()), float(pos.y()));
    if (!self)
        return;
    paintResting();
    if (click) {
        // Tells the clicked handler in the constructor that this click came from the mouse. It is
        // cleared only if the button outlived the signal.
        m_mouseClicking = true;
        emit clicked();
        if (self)
            m_mouseClicking = false;
    }
}

void XpCaptionButton::pointerLeft()
{
    // A drag outside sends many moves, and a Leave may follow; the flag lets only the first of
    // them run leave().
    if (!m_hovering)
        return;
    m_hovering = false;
    leave();
}

QRect XpCaptionButton::focusMarkBox() const
{
    // Three pixels in on each side: an 81 by 45 button gets a 75 by 39 box.
    return rect().adjusted(3, 3, -3, -3);
}

void XpCaptionButton::resizeEvent(QResizeEvent *event)
{
    SurfaceButton::resizeEvent(event);
    // The old image no longer fits, and the new one starts from the resting cell even if the
    // button was hot or pressed.
    paintResting();
    placeCaption();
}

void XpCaptionButton::showEvent(QShowEvent *event)
{
    SurfaceButton::showEvent(event);
    paintResting();
}

void XpCaptionButton::changeEvent(QEvent *event)
{
    SurfaceButton::changeEvent(event);
    // Also reached when a parent is enabled or disabled, which changes this button without a call
    // to its own setEnabled.
    if (event->type() == QEvent::EnabledChange) {
        applyEnabledLook();
    } else if (event->type() == QEvent::FontChange && captionFollowsFont()) {
        // A host that sets the control's font directly changes the caption with it.
        m_font = font();
        applyCaptionFont(m_font);
        update();
    }
}
