/*
 * Decides when the bed-time reminder is due and gives it by speech or by sound. tick compares the
 * clock with today's bedtime, and readBedtime is the one parser behind both the match and the
 * problem text, so a bedtime reported as unreadable is also one that does not match. tick neither
 * looks at m_on nor remembers having fired: the timer's owner must stop it on timerRunningChanged,
 * and repeated ticks within the matching minute remind again.
 */
#include "core/bed_time_reminder.h"

#include "core/settings.h"
#include "core/sound_services.h"
#include "records/info_record.h"
#include "services/clock.h"

#include <QRegularExpression>

BedTimeReminder::BedTimeReminder(Settings &settings, const InfoRecord &todayInfo, SoundServices &sound, Clock *clock,
                                 const QString &alarmWavePath, QObject *parent)
    : QObject(parent), m_settings(settings), m_todayInfo(todayInfo), m_sound(sound), m_clock(clock),
      m_alarmWavePath(alarmWavePath)
{
}

QString BedTimeReminder::reminderText()
{
    return QStringLiteral("It's time for bed ... have a good nights rest! ... Don't forget to "
                          "brush your teeth. Nighty, night!");
}

QTime BedTimeReminder::readBedtime(const QString &bedtime)
{
    // "a"/"p" alone count too: the field is 8 characters, so "10:30 p.m." is stored "10:30 p.".
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{1,2}):(\d{2})(?::\d{2})?\s*(?:([ap])\.?(?:\s*m\.?)?)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    // The pattern is anchored at both ends, so stray text such as "8:30 PM sharp" is refused
    // rather than half read. Seconds are matched but not captured: "8:30:15 pm" gives 20:30.
    const QRegularExpressionMatch m = form.match(bedtime.trimmed());
    if (!m.hasMatch())
        return {};
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    // Two digits let 60 to 99 through the pattern, so the range is checked here.
    if (minute > 59)
        return {};
    const QString half = m.captured(3).toLower();
    if (half.isEmpty()) {
        if (hour > 23)
            return {};
    } else {
        // With a suffix the hour must be on the 12-hour clock: "20:30 PM" and "0:30 AM" are both
        // refused.
        if (hour < 1 || hour > 12)
            return {};
        hour %= 12; // 12 AM is midnight, 12 PM noon
        // "8:30 PM" goes 8 % 12 = 8, plus 12 = 20:30; "12:15 PM" goes 12 % 12 = 0, plus 12 =
        // 12:15.
        if (half == QLatin1String("p"))
            hour += 12;
    }
    return QTime(hour, minute);
}

QString BedTimeReminder::bedtimeProblem(const QString &bedtime)
{
    const QString typed = bedtime.trimmed();
    if (typed.isEmpty())
        return QStringLiteral("No bedtime is set, so the bed-time alarm will not go off. Type one on the "
                              "\"Today\" page of the Setup Wizard.");
    if (!readBedtime(typed).isValid())
        return QStringLiteral("The bed-time alarm cannot read the bedtime \"%1\", so it will not go off. "
                              "Type it in the Setup Wizard as 8:30 PM or 20:30.")
            .arg(typed);
    return {};
}

QString BedTimeReminder::bedtimeProblem() const
{
    return bedtimeProblem(m_todayInfo.field(InfoRecord::Bedtime));
}

bool BedTimeReminder::bedtimeMatches(const QString &bedtime, const QTime &now)
{
    // Hours and minutes are compared as numbers: a text prefix would let "20:30" match the whole
    // ten minutes from 20:30 to 20:39 and ignore "PM".
    const QTime at = readBedtime(bedtime);
    // Both validity tests are needed: an invalid QTime gives -1 for hour and minute, so two
    // invalid times would otherwise compare equal.
    return at.isValid() && now.isValid() && now.hour() == at.hour() && now.minute() == at.minute();
}

void BedTimeReminder::tick()
{
    const QTime now = m_clock ? m_clock->now().time() : QTime::currentTime();
    if (!bedtimeMatches(m_todayInfo.field(InfoRecord::Bedtime), now))
        return;
    // Talk-back is not consulted: the reminder is for the household, not a read-out number.
    if (m_settings.flags().VoiceOn)
        m_sound.speak(reminderText());
    else
        m_sound.playSound(m_alarmWavePath); // once: no phrase is there to end a loop
}

bool BedTimeReminder::optionClicked(bool alarmOffSelected)
{
    // The argument is the state of the OFF button, hence the negation. The signal goes out even
    // when the state has not changed, so receivers must accept repeats.
    m_on = !alarmOffSelected;
    emit timerRunningChanged(m_on);
    return m_on;
}

bool BedTimeReminder::allow911Clicked(bool checked)
{
    return m_settings.setFlag(SettingKey::Use911, checked);
}

bool BedTimeReminder::allowAlarmClicked(bool checked)
{
    return m_settings.setFlag(SettingKey::UseAlarm, checked);
}
