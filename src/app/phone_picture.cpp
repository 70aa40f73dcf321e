/*
 * Draws a small clickable telephone and reports each press by number. The constructor renders the
 * drawing once into m_picture, and paintEvent copies that pixmap to the middle of the button, so a
 * repaint does no path drawing. Mouse, Space and Enter presses all end in the base class's clicked
 * signal, which is passed on as phoneChosen with the index given at construction.
 */
#include "app/phone_picture.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

PhonePicture::PhonePicture(int index, const QString &accessibleName, QWidget *parent)
    : QAbstractButton(parent), m_index(index), m_picture(picture(22))
{
    setObjectName(QStringLiteral("Image2(%1)").arg(index));
    setFixedSize(24, 24);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(accessibleName);
    setToolTip(accessibleName);
    connect(this, &QAbstractButton::clicked, this, [this] { emit phoneChosen(m_index); });
}

QPixmap PhonePicture::picture(int size)
{
    QPixmap pm(size, size);
    // A new pixmap's contents are undefined, so it is cleared before the shapes are drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 22-unit grid: a size of 44 gives a scale of 2 and the same
    // drawing twice as large.
    const qreal s = size / 22.0;
    p.scale(s, s);
    // A handset over a rounded desk phone.
    QPainterPath body;
    body.addRoundedRect(QRectF(3, 10, 16, 10), 3, 3);
    QLinearGradient bodyFill(0, 10, 0, 20);
    bodyFill.setColorAt(0, QColor(230, 60, 50));
    bodyFill.setColorAt(1, QColor(150, 20, 20));
    p.setPen(QPen(QColor(90, 10, 10), 1));
    p.setBrush(bodyFill);
    p.drawPath(body);
    QPainterPath handset;
    handset.moveTo(2, 8);
    handset.cubicTo(2, 2, 20, 2, 20, 8);
    handset.lineTo(16, 9);
    handset.cubicTo(15, 6, 7, 6, 6, 9);
    handset.closeSubpath();
    p.setBrush(QColor(40, 40, 40));
    p.setPen(QPen(Qt::black, 0.8));
    p.drawPath(handset);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 235, 200));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawEllipse(QPointF(7.5 + col * 3.5, 13.5 + row * 3.5), 1.1, 1.1);
    return pm;
}

void PhonePicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2, m_picture);
    if (hasFocus()) {
        // The picture fills its box; the mark goes round it on the page.
        QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline lands one pixel past the rectangle's right and bottom, so 24 is cut
        // to 23 to keep it inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PhonePicture::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the picture as Space does; a plain picture has no default button to pass it to.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
