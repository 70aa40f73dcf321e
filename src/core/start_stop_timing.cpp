#include "core/start_stop_timing.h"

#include "core/app_state.h"
#include "services/clock.h"
#include "services/window_opener.h"

namespace {
constexpr qint64 kMaxHours = 32767;
}

StartStopTiming::StartStopTiming(AppState &state, QObject *parent) : QObject(parent), m_state(state)
{
    const QString key = SettingKeys::name(SettingKey::TimingStarted);
    const QString stored = m_state.store.GetSetting(key, QString());
    if (stored.isEmpty())
        return;
    const QDateTime started = QDateTime::fromString(stored.trimmed(), Qt::ISODate);
    if (!started.isValid()) {
        // Edited by hand into something that is no moment: there is nothing to resume.
        m_state.store.RemoveSetting(key);
        return;
    }
    m_state.TimingRunning = true;
    m_state.TimingStarted = started.toUTC();
    m_state.TimingEnded = QDateTime();
    showElapsed(nowUtc());
}

QDateTime StartStopTiming::nowUtc() const
{
    return m_state.services.clock ? m_state.services.clock->now().toUTC() : QDateTime::currentDateTimeUtc();
}

bool StartStopTiming::running() const
{
    return m_state.TimingRunning;
}

QString StartStopTiming::caption() const
{
    return running() ? endCaption() : startCaption();
}

void StartStopTiming::click(WindowOpener &windows)
{
    // Top-window mode locks the program for the sitter: the button neither works nor asks.
    if (m_state.TopWindowOn)
        return;
    if (m_state.SettingsFlags.UsePassword && !windows.askPassword())
        return;
    const QDateTime now = nowUtc();
    if (m_state.TimingRunning) {
        m_state.TimingRunning = false;
        m_state.TimingEnded = now;
        if (!m_state.settings.remove(SettingKey::TimingStarted))
            m_state.tellSaveFailed();
        showElapsed(now);
        emit timerRunningChanged(false);
        return;
    }
    m_state.TimingRunning = true;
    m_state.TimingStarted = now;
    m_state.TimingEnded = QDateTime();
    if (!m_state.settings.setText(SettingKey::TimingStarted, now.toString(Qt::ISODate)))
        m_state.tellSaveFailed();
    showElapsed(now);
    emit timerRunningChanged(true);
}

void StartStopTiming::tick()
{
    if (m_state.TimingRunning)
        showElapsed(nowUtc());
}

void StartStopTiming::showElapsed(const QDateTime &until)
{
    // A clock set back before the start has timed nothing yet.
    const qint64 minutes = qMax<qint64>(0, m_state.TimingStarted.secsTo(until) / 60);
    m_state.TimedHours = qint16(qMin(kMaxHours, minutes / 60));
    m_state.TimedMinutes = qint16(minutes % 60);
    m_label = QStringLiteral("%1 hrs, %2 mins").arg(m_state.TimedHours).arg(m_state.TimedMinutes);
    emit changed();
}
