/*
 * Puts Qt behind the program's prompt, pointer and clock interfaces. Each prompt builds a box on
 * the stack under the active window, or under the set owner when none is active, and passes it
 * through prepare(), which sets the texts and then widens it for the title, before exec() blocks
 * for the answer. The clock reads the local time and can shift it by a number from a file.
 */
#include "app/system_services.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>

namespace {
void prepare(QMessageBox &box, const QString &text, const QString &title)
{
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("The Hushby") : title);
    box.setText(text);
    // Last, because the width is measured from the window title set above.
    QtPrompter::fitTitle(box);
}
} // namespace

int QtPrompter::titleRoom(const QString &title)
{
    // The title bar's font is the window manager's; a bold face a size up stands in for it, and
    // the icon and the three window buttons take about 130 pixels beside it.
    QFont font = QApplication::font();
    font.setBold(true);
    // A font sized in pixels reports -1 here and keeps its size.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    return QFontMetrics(font).horizontalAdvance(title) + 130;
}

void QtPrompter::fitTitle(QMessageBox &box)
{
    // The box sets its own fixed size from its layout, so the width goes in as a spacer.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    // The spacer takes a new last row across all columns; with no height of its own it only sets a
    // least width.
    grid->addItem(new QSpacerItem(titleRoom(box.windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void QtPrompter::message(const QString &text, const QString &title, Icon icon)
{
    QWidget *active = QApplication::activeWindow();
    QMessageBox box(active ? active : m_owner);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    prepare(box, text, title);
    box.exec();
}

bool QtPrompter::question(const QString &text, const QString &title)
{
    QWidget *active = QApplication::activeWindow();
    QMessageBox box(active ? active : m_owner);
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    prepare(box, text, title);
    box.raise();
    box.activateWindow();
    // Closing the box or pressing Escape counts as Cancel, so it gives false.
    return box.exec() == QMessageBox::Ok;
}

Prompter::Answer QtPrompter::yesNoCancel(const QString &text, const QString &title)
{
    QWidget *active = QApplication::activeWindow();
    QMessageBox box(active ? active : m_owner);
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    prepare(box, text, title);
    box.raise();
    box.activateWindow();
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

void QtPointerMover::moveTo(const QPoint &screenPos)
{
    QCursor::setPos(screenPos);
}

// The cast keeps the low 32 bits of the millisecond count, so starts a millisecond apart get
// different seeds.
SystemClock::SystemClock()
    : m_random(quint32(QDateTime::currentMSecsSinceEpoch())),
      m_offsetFile(qEnvironmentVariable("HUSHBY_TEST_CLOCK_OFFSET_FILE"))
{
}

QDateTime SystemClock::now() const
{
    const QDateTime now = QDateTime::currentDateTime();
    if (m_offsetFile.isEmpty())
        return now;
    QFile file(m_offsetFile);
    if (!file.open(QIODevice::ReadOnly))
        return now;
    bool ok = false;
    // A file holding 3600 and a newline moves the time an hour on; text that is no number leaves
    // the true time.
    const qint64 secs = file.read(64).trimmed().toLongLong(&ok);
    return ok ? now.addSecs(secs) : now;
}

double SystemClock::nextRandom()
{
    // At least 0 and below 1.
    return m_random.generateDouble();
}
