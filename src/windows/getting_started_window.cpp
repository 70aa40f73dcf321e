/*
 * Builds a fixed-size modal dialog with four hints and a timer that moves the highlight from one
 * to the next. The constructor lights hint 0 and starts the timer; each tick adds one to m_step
 * and recolours the labels, and the fourth tick closes the window. Closing, by the timer or by the
 * person, goes through done(), which also ends the first run in AppState.
 */
#include "windows/getting_started_window.h"

#include "controls/look.h"
#include "core/app_state.h"
#include "windows/help_pictures.h"

#include <QLabel>
#include <QTimer>

namespace {
const char *const kHints[4] = {
    "Start by entering all the information you think the sitter will need to know.",
    "Here is a place to keep lists of all your sitters names, wages, and phone numbers.",
    "These are your options. Like voice commands, speech, auto dialing, and passwords.",
    "This will keep \"The Hushby\" on top of other programs, so all information is always displayed.",
};
} // namespace

GettingStartedWindow::GettingStartedWindow(AppState &state, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_state(state)
{
    setObjectName("Started");
    setWindowTitle("Getting Started");
    setAccessibleName("Getting Started");
    setModal(true);
    setFixedSize(440, 292);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Look::page());
    setPalette(pal);
    setAutoFillBackground(true);

    auto *picture = new QLabel(this);
    picture->setObjectName("Image2");
    picture->setPixmap(HelpPictures::panelArrow(56));
    picture->setGeometry(14, 16, 56, 56);
    picture->setAccessibleName("Arrow to the buttons on the left");

    for (int i = 0; i < 4; ++i) {
        auto *l = new QLabel(QString::fromLatin1(kHints[i]), this);
        l->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setFont(Look::titleFont(10));
        // Rows are 68 pixels apart and 56 high, so the last runs from 218 to 274 and fits the
        // window's 292.
        l->setGeometry(84, 14 + i * 68, 340, 56);
        m_hints[i] = l;
    }
    // Must follow the loop, as light() uses all four labels in m_hints.
    light(0);

    m_stepTimer = new QTimer(this);
    m_stepTimer->setObjectName("Timer1");
    m_stepTimer->setInterval(6000);
    connect(m_stepTimer, &QTimer::timeout, this, &GettingStartedWindow::nextStepTick);
    m_stepTimer->start();
}

void GettingStartedWindow::light(int index)
{
    for (int i = 0; i < 4; ++i) {
        QPalette pal = m_hints[i]->palette();
        // An index outside 0 to 3 matches no label, so all take the normal colour; the fourth tick
        // does this with 4 just before closing.
        pal.setColor(QPalette::WindowText, i == index ? highlightColour() : normalColour());
        m_hints[i]->setPalette(pal);
    }
}

void GettingStartedWindow::nextStepTick()
{
    ++m_step;
    light(m_step);
    raise();
    if (m_step > 3)
        done(QDialog::Accepted);
}

void GettingStartedWindow::done(int result)
{
    // Stopped first, so that no later tick calls done() again on a closed dialog.
    m_stepTimer->stop();
    m_state.setFirstRun(false);
    QDialog::done(result);
}
