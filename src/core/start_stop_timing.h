#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>

class AppState;
class WindowOpener;
struct TimedAbsence;

// Times the parents' absence in whole minutes. The elapsed time is read from the UTC clock
// against the moment the timing started, so a machine that slept or a change of time zone
// loses nothing; the start is kept in the settings so that a restart picks the timing up again.
// The timed absence lives in AppState for the sitter list.
class StartStopTiming : public QObject
{
    Q_OBJECT
public:
    // Resumes a timing a previous run left going.
    explicit StartStopTiming(AppState &state, QObject *parent = nullptr);

    // A click on the start-time button; the password, when one is in use, is asked through `windows`.
    void click(WindowOpener &windows);
    // The one-minute refresh: the label is worked out again from the clock.
    void tick();

    bool running() const;
    QString caption() const;
    // "H hrs, M mins"; empty until the first start.
    QString label() const { return m_label; }

    static QString startCaption() { return QStringLiteral("Start &Time"); }
    static QString endCaption() { return QStringLiteral("End &Time"); }

signals:
    // The caption or the label changed.
    void changed();
    void timerRunningChanged(bool running);

private:
    QDateTime nowUtc() const;
    // Stores the timing with the hours and minutes up to `until`.
    void showElapsed(TimedAbsence timing, const QDateTime &until);

    AppState &m_state;
    QString m_label;
};
