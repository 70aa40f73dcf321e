/*
 * Starts, resumes and ends the timed absence, whose current values live in the application state.
 * A click writes or removes the stored start, and the constructor resumes from it. Each path ends
 * in showElapsed(), which works out the hours and minutes afresh from the start moment, so missed
 * ticks add no error.
 */
#include "core/start_stop_timing.h"

#include "core/app_state.h"
#include "services/clock.h"
#include "services/window_opener.h"

namespace {
// The largest value a qint16 holds; longer absences stay at this many hours instead of wrapping in
// the cast.
constexpr qint64 kMaxHours = 32767;
}

StartStopTiming::StartStopTiming(AppState &state, QObject *parent) : QObject(parent), m_state(state)
{
    const QString key = SettingKeys::name(SettingKey::TimingStarted);
    const QString stored = m_state.store.readText(key, QString());
    if (stored.isEmpty())
        return;
    const QDateTime started = QDateTime::fromString(stored.trimmed(), Qt::ISODate);
    if (!started.isValid()) {
        // Edited by hand into something that is no moment: there is nothing to resume.
        m_state.store.removeKey(key);
        return;
    }
    TimedAbsence resumed;
    resumed.running = true;
    resumed.started = started.toUTC();
    // The signal sent from here comes before anyone can connect, so an owner has to read the label
    // and caption itself after construction.
    showElapsed(resumed, nowUtc());
}

QDateTime StartStopTiming::nowUtc() const
{
    return m_state.services.clock ? m_state.services.clock->now().toUTC() : QDateTime::currentDateTimeUtc();
}

bool StartStopTiming::running() const
{
    return m_state.timing().running;
}

QString StartStopTiming::caption() const
{
    return running() ? endCaption() : startCaption();
}

void StartStopTiming::click(WindowOpener &windows)
{
    // Top-window mode locks the program for the sitter: the button neither works nor asks.
    if (m_state.topWindowOn())
        return;
    if (m_state.flags().UsePassword && !windows.askPassword())
        return;
    // Read after the password is answered, so time spent at the prompt is not counted into a new
    // timing.
    const QDateTime now = nowUtc();
    if (running()) {
        TimedAbsence ended = m_state.timing();
        ended.running = false;
        ended.ended = now;
        // While the key remains, the next run would resume this timing as still going.
        if (!m_state.settings.remove(SettingKey::TimingStarted))
            m_state.tellSettingsSaveFailed();
        showElapsed(ended, now);
        emit timerRunningChanged(false);
        return;
    }
    TimedAbsence started;
    started.running = true;
    started.started = now;
    // UTC is written with a trailing Z, so the constructor reads back the same instant in any time
    // zone.
    if (!m_state.settings.setText(SettingKey::TimingStarted, now.toString(Qt::ISODate)))
        m_state.tellSettingsSaveFailed();
    showElapsed(started, now);
    emit timerRunningChanged(true);
}

void StartStopTiming::tick()
{
    if (running())
        showElapsed(m_state.timing(), nowUtc());
}

void StartStopTiming::showElapsed(TimedAbsence timing, const QDateTime &until)
{
    // A clock set back before the start has timed nothing yet.
    const qint64 minutes = qMax<qint64>(0, timing.started.secsTo(until) / 60);
    // Part minutes are dropped: 7,559 seconds give 125 minutes, shown as 2 hrs, 5 mins.
    timing.hours = qint16(qMin(kMaxHours, minutes / 60));
    timing.minutes = qint16(minutes % 60);
    // Stored before the signal, so that listeners asking for caption() see the new state.
    m_state.setTiming(timing);
    m_label = QStringLiteral("%1 hrs, %2 mins").arg(timing.hours).arg(timing.minutes);
    emit changed();
}
