/*
 * Builds a small modal dialog of fixed size with a heading, two paragraphs, two pictures and a
 * close box, laid out by hand over a painted night sky. The close box and Escape run the same
 * closure, which plays a sound and accepts the dialog.
 */
#include "windows/dedication_window.h"

#include "controls/close_box.h"
#include "controls/look.h"
#include "core/app_state.h"
#include "windows/help_pictures.h"
#include "windows/stored_properties.h"

#include <QLabel>
#include <QPainter>
#include <QShortcut>

namespace {
// These strings are read with fromLatin1, one byte to a character, so a character stored as
// several bytes would come out garbled.
const char *const kHeading = "Dedicated to every parent and every sitter";
const char *const kParagraphs[2] = {
    "The Hushby was written for the parents who step out for an evening and want to know that "
    "everything their sitter might need is close at hand: the numbers, the notes, the bedtime "
    "and the little house rules that make a home run smoothly.",
    "It is also for the sitters, who look after other people's children as if they were their own. "
    "May every evening be a quiet one, and every call an easy one to make.",
};
} // namespace

DedicationWindow::DedicationWindow(AppState &state, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_state(state)
{
    setObjectName("Dedication");
    setWindowTitle("Dedicated To ...");
    setAccessibleName("Dedicated To ...");
    setModal(true);
    // The children are placed at absolute positions, which hold only while the size stays 460 by
    // 318; the close box also takes its place from width().
    setFixedSize(460, 318);

    // The labels do not fill their own background, so the painted sky shows through and their text
    // needs a light colour.
    QPalette light = palette();
    light.setColor(QPalette::WindowText, Look::lightText());

    auto *heading = new QLabel(QString::fromLatin1(kHeading), this);
    heading->setObjectName("Label1");
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(Look::titleFont(13));
    heading->setPalette(light);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    // Centred, as 40 + 380 + 40 = 460, and ending at x = 420, short of the close box.
    heading->setGeometry(40, 14, 380, 48);

    for (int i = 0; i < 2; ++i) {
        auto *text = new QLabel(QString::fromLatin1(kParagraphs[i]), this);
        text->setObjectName(QStringLiteral("Label2(%1)").arg(i));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setFont(Look::titleFont(10, false));
        text->setPalette(light);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The paragraphs start at y = 72 and 188. The first ends at 180, leaving a gap of 8, and
        // the second at 296, inside the window's 318. Longer text would be cut off at 108 pixels.
        text->setGeometry(128, 72 + i * 116, 312, 108);
    }

    auto *moon = new QLabel(this);
    moon->setObjectName("Image1");
    moon->setPixmap(HelpPictures::moonAndStars(QSize(96, 96)));
    moon->setAccessibleName("A crescent moon among stars");
    moon->setGeometry(18, 76, 96, 96);
    auto *house = new QLabel(this);
    house->setObjectName("Image2");
    house->setPixmap(HelpPictures::houseAtNight(QSize(96, 96)));
    house->setAccessibleName("A house at night with one lit window");
    house->setGeometry(18, 192, 96, 96);

    m_closeBox = new CloseBox(m_state.infoLine.get(), this);
    m_closeBox->setObjectName("xpcmdbut1");
    loadButton(m_closeBox, {{"Caption", QString()}}, font());
    m_closeBox->setToolTip("Close");
    // 460 - 10 - 21 puts the left edge at 429, so the box keeps 10 pixels from the right and the
    // top.
    m_closeBox->setGeometry(width() - 10 - 21, 10, 21, 21);
    // QDialog would by itself answer Escape with reject() and no sound; the shortcut takes the key
    // first, so both ways out end in accept().
    auto close = [this] {
        m_state.playSound("push.wav");
        accept();
    };
    connect(m_closeBox, &XpCaptionButton::clicked, this, close);
    // Escape is the close box, sound and all.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this, close);
}

void DedicationWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, Look::frame());
    sky.setColorAt(1, QColor(40, 70, 140));
    p.fillRect(rect(), sky);
    // A pen 2 wide straddles its line, so the rectangle is drawn 1 pixel in; on the edge itself,
    // half the border would be clipped.
    p.setPen(QPen(Look::highlight(), 2));
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}
