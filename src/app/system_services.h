#pragma once
#include "services/clock.h"
#include "services/pointer_mover.h"
#include "services/prompter.h"

#include <QRandomGenerator>

class QMessageBox;
class QWidget;

// Message boxes owned by the active window.
class QtPrompter : public Prompter
{
public:
    void message(const QString &text, const QString &title, Icon icon) override;
    bool question(const QString &text, const QString &title) override;
    Answer yesNoCancel(const QString &text, const QString &title) override;
    // Window managers cut a title the box is too narrow for ("Sav... ror!"): the box is made wide
    // enough for its title beside the window's buttons.
    static void fitTitle(QMessageBox &box);
    static int titleRoom(const QString &title);
    // Boxes belong to this window when no window of the program is active (a voice command).
    void setOwner(QWidget *owner) { m_owner = owner; }

private:
    QWidget *m_owner = nullptr;
};

class QtPointerMover : public PointerMover
{
public:
    void moveTo(const QPoint &screenPos) override;
};

// The local clock; the random generator is seeded from it once, when this is made.
// For end-to-end tests only: HUSHBY_TEST_CLOCK_OFFSET_FILE names a file holding a number of
// seconds added to the time, read again at every now(), so a test can move the running
// program's clock on without touching the machine's.
class SystemClock : public Clock
{
public:
    SystemClock();
    QDateTime now() const override;
    double nextRandom() override;

private:
    QRandomGenerator m_random;
    QString m_offsetFile;
};
