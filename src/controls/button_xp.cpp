/*
 * Turns mouse, key and focus events into the button's hot, pressed and focused state and redraws
 * the retained surface when that state changes. Mouse events are handled here, with press() and
 * release() keeping the state and emitting clicked() themselves, while key presses arrive through
 * Qt's pressed and released signals. Both routes end in afterClick(), which plays the sound and
 * then opens the link. Host handlers run inside the emitted signals and may delete the button, so
 * code that continues after such a signal checks a QPointer first.
 */
#include "controls/button_xp.h"

#include "services/event_pump.h"
#include "services/sound_player.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>

ButtonXp::ButtonXp(QWidget *parent)
    : SurfaceButton(parent), m_openLink([](const QUrl &u) { return QDesktopServices::openUrl(u); })
{
    // Without tracking, Qt sends moves only while a button is held, and mouseMoveEvent() could not
    // notice the pointer entering.
    setMouseTracking(true);
    m_faces.palette = palette();
    // Connected first, so the sound comes before the host's handlers, as with the mouse.
    connect(this, &QAbstractButton::clicked, this, &ButtonXp::afterClick);
    connect(this, &QAbstractButton::pressed, this, [this] { showKeyPress(true); });
    connect(this, &QAbstractButton::released, this, [this] { showKeyPress(false); });
}

ButtonXp::~ButtonXp() = default;

bool ButtonXp::isSafeLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

void ButtonXp::openUrl()
{
    if (m_url.isEmpty() || !m_openLink)
        return;
    const QUrl url(m_url, QUrl::StrictMode);
    if (url.isValid() && isSafeLink(url))
        m_openLink(url);
}

// A doubled ampersand is a literal one, so the search goes on after it: "&Save" gives 's', "A &&
// &B" gives 'b', and "A && B" gives none. Just one literal pair is skipped, and an ampersand at
// the very end marks nothing.
QChar ButtonXp::accessKeyOf(const QString &c)
{
    const int n = c.size();
    const int i = c.indexOf(QLatin1Char('&'));
    if (n <= 1 || i < 0 || i == n - 1)
        return {};
    if (c.at(i + 1) != QLatin1Char('&'))
        return c.at(i + 1).toLower();
    const int j = c.indexOf(QLatin1Char('&'), i + 2);
    if (j < 0 || j == n - 1 || c.at(j + 1) == QLatin1Char('&'))
        return {};
    return c.at(j + 1).toLower();
}

void ButtonXp::updateAccessKey()
{
    m_accessKey = accessKeyOf(m_caption);
    setCaptionText(m_caption);
}

void ButtonXp::afterClick()
{
    playClickSound();
    openUrl();
}

void ButtonXp::showKeyPress(bool down)
{
    // Qt holds the button down for Space, Enter, the access key and the accessible Press action.
    m_pressed = down;
    m_hot = down;
    redrawSurface();
}

void ButtonXp::playClickSound()
{
    if (m_soundClick.isEmpty() || !m_sound)
        return;
    QString path = m_soundClick;
    // Stored paths use backslashes. With /opt/app as current directory, ".\resources\click.wav"
    // becomes "/opt/app/resources/click.wav"; an absolute path is kept, and a missing file is
    // passed over silently.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path = QDir::current().absoluteFilePath(path);
    if (QFileInfo(path).isFile())
        m_sound->play(QDir::cleanPath(path));
}

bool ButtonXp::contentFits() const
{
    // A 100 by 40 button leaves 92 by 32 pixels inside the margin. The boxes compared are those of
    // the last layout, and an absent caption or picture counts as fitting.
    const QRect inner(4, 4, width() - 8, height() - 8);
    const bool captionFits = m_caption.isEmpty() || inner.contains(m_captionBox);
    const bool pictureFits = m_current.isNone() || inner.contains(m_pictureBox);
    return captionFits && pictureFits;
}

bool ButtonXp::inside(float x, float y) const
{
    // The right and bottom edges are outside: on a button 100 wide, x = 99.5 is in and x = 100 is
    // not.
    return x >= 0 && y >= 0 && x < width() && y < height();
}

void ButtonXp::resized()
{
    // Setting the size may bring a nested resize event; that one finds at least 10 by 10 and goes
    // no further.
    if (width() < 10 || height() < 10)
        resize(std::max(width(), 10), std::max(height(), 10));
    if (m_style == 3)
        setMask(ButtonXpFaces::roundedShape(width(), height()));
    else
        clearMask();
    redrawSurface();
}

void ButtonXp::resizeEvent(QResizeEvent *event)
{
    SurfaceButton::resizeEvent(event);
    resized();
}

void ButtonXp::focusInEvent(QFocusEvent *event)
{
    SurfaceButton::focusInEvent(event);
    m_focused = true;
    redrawSurface();
}

void ButtonXp::focusOutEvent(QFocusEvent *event)
{
    SurfaceButton::focusOutEvent(event);
    m_focused = false;
    // A press cannot go on looking held once the focus is gone.
    m_pressed = false;
    redrawSurface();
}

void ButtonXp::press(int button, int shift, float x, float y)
{
    // Kept for the second press of a double click, which is replayed from these values, and for
    // the shift state that mouseOut reports.
    m_lastButton = button;
    m_lastShift = shift;
    m_lastX = x;
    m_lastY = y;
    if (button != 2) {
        m_pressed = true;
        redrawSurface();
    }
    emit mouseDown(button, shift, x, y);
}

void ButtonXp::release(int button, int shift, float x, float y)
{
    m_pressed = false;
    QPointer<ButtonXp> self(this);
    if (button != 2) {
        redrawSurface();
        // Letting go outside cancels the click, but mouseUp is still sent.
        if (inside(x, y)) {
            emit clicked();
            if (!self)
                return;
        }
    }
    emit mouseUp(button, shift, x, y);
}

void ButtonXp::mousePressEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    press(buttonBits(event->button()), shiftBits(event->modifiers()), float(p.x()), float(p.y()));
}

void ButtonXp::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double click: Qt keeps the pointer grabbed, so its release comes here.
    press(m_lastButton, m_lastShift, m_lastX, m_lastY);
}

void ButtonXp::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    const int shift = shiftBits(event->modifiers());
    QPointer<ButtonXp> self(this);
    if (!inside(float(p.x()), float(p.y()))) {
        // Dragged off with a button held: Qt sends no Leave until the button is let go.
        pointerLeft();
        if (!self)
            return;
    } else if (!m_hot) {
        // Set before mouseIn is emitted, so a move handled while the signal or the event pump runs
        // does not announce the entry again.
        m_hot = true;
        if (!m_pictureHover.isNone())
            m_current = m_pictureHover;
        emit mouseIn(shift);
        if (!self)
            return;
        redrawSurface();
        if (m_events)
            m_events->handlePendingEvents();
        if (!self)
            return;
    }
    emit mouseMove(buttonBits(event->buttons()), shift, float(p.x()), float(p.y()));
}

void ButtonXp::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    release(buttonBits(event->button()), shiftBits(event->modifiers()), float(p.x()), float(p.y()));
}

void ButtonXp::pointerLeft()
{
    // Reached from a move outside and from the base class, so mouseOut is sent once for each
    // entry.
    if (!m_hot)
        return;
    m_hot = false;
    m_current = m_picture;
    QPointer<ButtonXp> self(this);
    emit mouseOut(m_lastShift);
    if (!self)
        return;
    redrawSurface();
    if (m_pressed) {
        // Looks released while the pointer is away; the press itself stays.
        m_pressed = false;
        redrawSurface();
        m_pressed = true;
    }
}

void ButtonXp::changeEvent(QEvent *event)
{
    SurfaceButton::changeEvent(event);
    // paintEvent copies the retained image, so these changes would stay invisible without a
    // redraw.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::PaletteChange)
        redrawSurface();
}
