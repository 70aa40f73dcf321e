/*
 * Builds a frameless, fixed-size menu whose topic buttons all lead to choose(), which closes the
 * window and then emits the signal bound to the button pressed. The constructor lays the buttons
 * out from top to bottom: the plain ones come from addButton(), which also records them by index,
 * while the dedication button is set up by hand from a property bag because it has a picture and
 * colours of its own. Escape and the close box close the window without asking for anything.
 * Closing also deletes the menu, so pointers to it or its buttons must not be used afterwards.
 */
#include "windows/topic_menu.h"

#include "controls/button_xp.h"
#include "controls/close_box.h"
#include "controls/command_button.h"
#include "controls/look.h"
#include "core/app_state.h"
#include "windows/enter_press.h"
#include "windows/help_pictures.h"
#include "windows/stored_properties.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QShortcut>

namespace {
constexpr int MenuWidth = 195;
constexpr int MenuHeight = 262;
} // namespace

TopicMenu::TopicMenu(AppState &state, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), m_state(state)
{
    setObjectName("MenuOps");
    setAccessibleName("Select Topic");
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(MenuWidth, MenuHeight);

    auto *title = new QLabel("Select Topic", this);
    title->setObjectName("Label1");
    title->setTextFormat(Qt::PlainText);
    title->setFont(Look::titleFont(11));
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, Look::buttonText());
    title->setPalette(pal);
    title->setGeometry(10, 8, 140, 22);

    m_closeBox = new CloseBox(m_state.infoLine.get(), this);
    m_closeBox->setObjectName("xpcmdbut1");
    loadButton(m_closeBox, {{"Caption", QString()}}, font());
    m_closeBox->setToolTip("Close");
    // Leaves a margin of 9 pixels at the right: 195 - 9 - 21 puts the left edge at 165.
    m_closeBox->setGeometry(MenuWidth - 9 - 21, 8, 21, 21);
    connect(m_closeBox, &XpCaptionButton::clicked, this, &QWidget::close);

    addButton(3, "About", 38);
    addButton(2, "Your Name && Phone", 74);

    m_dedicated = new ButtonXp(this);
    m_dedicated->setObjectName("Dedicated");
    PropertyBag bag;
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    const QList<QPair<const char *, QVariant>> stored = {
        {"Caption", QStringLiteral("      &Dedicated To ...")},
        {"ButtonStyle", 3},
        {"PicturePosition", 2},
        {"Picture", QVariant::fromValue(ButtonPicture::bitmap(HelpPictures::dedicationHeart()))},
        {"OriginalPicSizeW", 28},
        {"OriginalPicSizeH", 35},
        {"PictureWidth", 24},
        {"PictureHeight", 24},
        {"Font", font},
        {"ForeColor", storedColour(Qt::white)},
        {"BackColor", storedColour(QColor(30, 124, 187))},
        {"XPDefaultColors", false},
        {"XPColor_Pressed", storedColour(QColor(255, 192, 255))},
        {"XPColor_Hover", storedColour(QColor(255, 128, 255))},
        {"MaskColor", 0u},
        {"SoundOver", QString()},
        {"SoundClick", QString()},
    };
    for (const auto &kv : stored)
        bag.write(QString::fromLatin1(kv.first), kv.second, QVariant());
    // The size has to be set before the loop below asks whether the content fits.
    m_dedicated->setGeometry(9, 110, 177, 33);
    m_dedicated->readProperties(bag, this->font());
    // The desktop's stand-in for the stored face runs wider than the face the button was laid
    // out for; a slightly smaller size keeps the heart inside the button.
    while (!m_dedicated->contentFits() && font.pointSizeF() > 7) {
        // Goes down from 9.75 in quarter points, so after at most eleven steps it reaches 7 and
        // stops there, whether the content fits or not.
        font.setPointSizeF(font.pointSizeF() - 0.25);
        m_dedicated->setButtonFont(font);
    }
    // Shared by the click and the Enter key so both do the same; false means choose() plays no
    // sound for it.
    auto dedication = [this] { choose(&TopicMenu::dedicationRequested, false); };
    connect(m_dedicated, &ButtonXp::clicked, this, dedication);
    // The picture button takes Space from the keyboard; Enter presses it as it presses the others.
    EnterPress::attach(m_dedicated, dedication);

    addButton(4, "Help", 151)->setState(1);
    addButton(0, "Options", 187);
    addButton(5, "Print", 223);

    // Escape is the close box.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this, &QWidget::close);
}

// The index picks the slot in m_buttons unchecked, so it must be 0 to 5. It also needs a case in
// the switch: without one, request stays null and a press would emit through a null member
// pointer.
CommandButton *TopicMenu::addButton(int index, const QString &caption, int y)
{
    auto *b = new CommandButton(m_state.infoLine.get(), this);
    b->setObjectName(QStringLiteral("xpcmd1(%1)").arg(index));
    loadButton(b, {{"Caption", caption}, {"Font", storedButtonFont()}, {"ForeColor", storedColour(Look::buttonText())}},
               font());
    b->setGeometry(12, y, MenuWidth - 24, 30);
    m_buttons[index] = b;
    void (TopicMenu::*request)() = nullptr;
    switch (index) {
    case 0: request = &TopicMenu::optionsRequested; break;
    case 2: request = &TopicMenu::personalInfoRequested; break;
    case 3: request = &TopicMenu::aboutRequested; break;
    case 4: request = &TopicMenu::helpRequested; break;
    case 5: request = &TopicMenu::printRequested; break;
    }
    connect(b, &XpCaptionButton::clicked, this, [this, request] { choose(request, true); });
    return b;
}

// Gives null for an index out of range and also for 1, which no button takes.
CommandButton *TopicMenu::button(int index) const
{
    return index >= 0 && index < 6 ? m_buttons[index] : nullptr;
}

// The menu is already closed when the receivers run, so a window they open does not appear beside
// it.
void TopicMenu::choose(void (TopicMenu::*request)(), bool sound)
{
    if (sound)
        m_state.playSound("bink.wav");
    // Closing only schedules the deletion, so the request below still has its sender.
    close();
    emit(this->*request)();
}

// Adds the height to top() because QRect::bottom() is one pixel less than that sum. With main at
// (100, 50) sized 800 x 600, a left panel of 150, a bar of 40 and an own height of 262, the result
// is (250, 348).
QPoint TopicMenu::dockedPosition(const QRect &main, int leftsWidth, int bottomHeight, const QSize &own)
{
    return {main.left() + leftsWidth, main.top() + main.height() - bottomHeight - own.height()};
}

void TopicMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Look::panel());
    // A pen 2 pixels wide is centred on its line, so the rectangle is drawn one pixel in; on the
    // bare edge half of the frame would be cut off.
    p.setPen(QPen(Look::frame(), 2));
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}
