/*
 * Checks the bedtime reminder: how a typed time is read, what a tick plays or says, and how the
 * option buttons and check boxes act. bedtimeMatches is tested alone with many spellings, and tick
 * is then tested with a few of them through the stored field, the clock and the sound services.
 * Nothing here waits for a timer: tick is called directly, with a fake clock set to the wanted
 * time. Settings works on the flags object and the store it is given, so the tests look into both
 * after a click.
 */
#include "core/bed_time_reminder.h"
#include "core/settings.h"
#include "core/sound_services.h"
#include "fakes/recording_fakes.h"
#include "records/info_record.h"

#include <QTemporaryDir>
#include <QtTest>

class TestBedTimeReminder : public QObject
{
    Q_OBJECT
private slots:
    void bedtimeMatches_data();
    void bedtimeMatches();
    void tick_data();
    void tick();
    void optionButtonsSwitchTheTimer();
    void checkBoxesAreStoredOnEveryClick();
};

// Only hour and minute count, so a bedtime matches through all 60 seconds of its minute. A time
// without a letter is read on the 24-hour clock.
void TestBedTimeReminder::bedtimeMatches_data()
{
    QTest::addColumn<QString>("bedtime");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<bool>("matches");

    QTest::newRow("bare 8:30 is morning") << "8:30" << QTime(8, 30, 0) << true;
    QTest::newRow("bare 8:30, last second") << "8:30" << QTime(8, 30, 59) << true;
    QTest::newRow("bare 8:30, next minute") << "8:30" << QTime(8, 31, 0) << false;
    QTest::newRow("bare 8:30 in the evening") << "8:30" << QTime(20, 30, 0) << false;
    QTest::newRow("leading zero") << "08:30" << QTime(8, 30, 20) << true;
    QTest::newRow("24-hour evening") << "20:30" << QTime(20, 30, 40) << true;
    // 35 and 39 begin with the same digit as 30. A comparison of only the first characters,
    // "20:3", would let both through.
    QTest::newRow("20:30 is not 20:35") << "20:30" << QTime(20, 35, 0) << false;
    QTest::newRow("20:30 is not 20:39") << "20:30" << QTime(20, 39, 59) << false;
    QTest::newRow("PM") << "8:30 PM" << QTime(20, 30, 0) << true;
    QTest::newRow("PM is not morning") << "8:30 PM" << QTime(8, 30, 0) << false;
    QTest::newRow("pm without blank") << "8:30pm" << QTime(20, 30, 0) << true;
    QTest::newRow("p.m.") << "8:30 p.m." << QTime(20, 30, 0) << true;
    QTest::newRow("AM") << "8:30 am" << QTime(8, 30, 0) << true;
    // "10:30 p.m." as the 8-character field stores it.
    QTest::newRow("p. without the m.") << "10:30 p." << QTime(22, 30, 0) << true;
    QTest::newRow("p alone") << "10:30 p" << QTime(22, 30, 0) << true;
    QTest::newRow("p alone is not morning") << "10:30 p" << QTime(10, 30, 0) << false;
    QTest::newRow("P. in capitals") << "9:15 P." << QTime(21, 15, 0) << true;
    QTest::newRow("a. without the m.") << "10:30 a." << QTime(10, 30, 0) << true;
    QTest::newRow("a alone, no blank") << "6:05a" << QTime(6, 5, 0) << true;
    // With a letter, hour 12 counts as 0 and p adds 12: 12:00 a. is 0:00, 12:00 p is 12:00 and
    // 10:30 p is 22:30.
    QTest::newRow("12 a. is after midnight") << "12:00 a." << QTime(0, 0, 0) << true;
    QTest::newRow("12 p is noon") << "12:00 p" << QTime(12, 0, 0) << true;
    QTest::newRow("12:15 AM is after midnight") << "12:15 AM" << QTime(0, 15, 0) << true;
    QTest::newRow("12:15 AM is not noon") << "12:15 AM" << QTime(12, 15, 0) << false;
    QTest::newRow("12:15 PM is noon") << "12:15 PM" << QTime(12, 15, 0) << true;
    QTest::newRow("blank-filled field") << "  21:05 " << QTime(21, 5, 0) << true;
    // Typed seconds are accepted but not compared: 21:05:00 still matches at 21:05:30.
    QTest::newRow("seconds typed too") << "21:05:00" << QTime(21, 5, 30) << true;
    // From here on the text is no valid time. Each row asks at the moment a careless reading would
    // arrive at: midnight for an empty field or 24:00, 9:00 for 8:60, 20:30 for "8:30 pp".
    QTest::newRow("empty") << "" << QTime(0, 0, 0) << false;
    QTest::newRow("blanks only") << "        " << QTime(0, 0, 0) << false;
    QTest::newRow("words") << "at eight" << QTime(8, 0, 0) << false;
    QTest::newRow("hour only") << "8" << QTime(8, 0, 0) << false;
    QTest::newRow("hour past the day") << "24:00" << QTime(0, 0, 0) << false;
    QTest::newRow("PM with a 24-hour hour") << "13:00 PM" << QTime(13, 0, 0) << false;
    QTest::newRow("minute past the hour") << "8:60" << QTime(9, 0, 0) << false;
    QTest::newRow("text after the time") << "8:30 or so" << QTime(8, 30, 0) << false;
    QTest::newRow("m without a or p") << "8:30 m" << QTime(8, 30, 0) << false;
    QTest::newRow("p twice") << "8:30 pp" << QTime(20, 30, 0) << false;
}

void TestBedTimeReminder::bedtimeMatches()
{
    QFETCH(QString, bedtime);
    QFETCH(QTime, now);
    QFETCH(bool, matches);
    QCOMPARE(BedTimeReminder::bedtimeMatches(bedtime, now), matches);
}

void TestBedTimeReminder::tick_data()
{
    QTest::addColumn<QString>("bedtime"); // as typed; the field keeps 8 characters
    QTest::addColumn<bool>("voiceOn");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QStringList>("expected");

    const QStringList reminder{"speak:It's time for bed ... have a good nights rest! ... Don't forget to "
                               "brush your teeth. Nighty, night!"};
    QTest::newRow("voice on: speech only") << "8:30 PM" << true << QTime(20, 30, 20) << reminder;
    QTest::newRow("voice off: the alarm sound only")
        << "8:30 PM" << false << QTime(20, 30, 20) << QStringList{"play:sounds/alarm.wav"};
    QTest::newRow("not yet") << "8:30 PM" << true << QTime(20, 29, 59) << QStringList{};
    // The field cuts the ten typed characters to "10:30 p.", which must still be read as 22:30.
    QTest::newRow("10:30 p.m., cut by the field") << "10:30 p.m." << true << QTime(22, 30, 0) << reminder;
}

void TestBedTimeReminder::tick()
{
    QFETCH(QString, bedtime);
    QFETCH(bool, voiceOn);
    QFETCH(QTime, now);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    CallLog log;
    FakeSpeech speech(log);
    FakeSound player(log);
    FakeClock clock;
    // Only the time of day is replaced; the fake clock keeps its own date.
    clock.current.setTime(now);
    SoundServices sound(&speech, &player, nullptr);
    SettingsStore store(dir.filePath("settings.ini"));
    // Settings and reminder are built on these objects, so they are declared first and outlive
    // both. VoiceOn is set before Settings receives the flags.
    SettingsFlags flags;
    flags.VoiceOn = voiceOn;
    flags.TalkBack = false; // not consulted
    InfoRecord info;
    info.setField(InfoRecord::Bedtime, bedtime);
    Settings settings(store, flags);
    BedTimeReminder reminder(settings, info, sound, &clock, "sounds/alarm.wav");

    reminder.tick();
    // The whole log is compared, so speech together with the alarm sound would fail, and so would
    // either of them a minute early.
    QCOMPARE(log.entries, expected);
}

void TestBedTimeReminder::optionButtonsSwitchTheTimer()
{
    QTemporaryDir dir;
    SoundServices sound(nullptr, nullptr, nullptr);
    SettingsStore store(dir.filePath("settings.ini"));
    SettingsFlags flags;
    InfoRecord info;
    Settings settings(store, flags);
    // No clock and no sound file are needed, because this test does not call tick.
    BedTimeReminder reminder(settings, info, sound, nullptr, QString());
    QList<bool> told;
    connect(&reminder, &BedTimeReminder::timerRunningChanged, this, [&](bool running) { told << running; });

    QVERIFY(!reminder.isOn()); // every run starts with the reminder off
    // The result is the opposite of the argument: false switches the reminder on and returns true,
    // true switches it off and returns false. The signal reports the same new state.
    QCOMPARE(reminder.optionClicked(false), true);
    QCOMPARE(reminder.optionClicked(true), false);
    QCOMPARE(told, (QList<bool>{true, false}));
    QVERIFY(!reminder.isOn());
}

void TestBedTimeReminder::checkBoxesAreStoredOnEveryClick()
{
    QTemporaryDir dir;
    SoundServices sound(nullptr, nullptr, nullptr);
    SettingsStore store(dir.filePath("settings.ini"));
    SettingsFlags flags;
    InfoRecord info;
    Settings settings(store, flags);
    BedTimeReminder reminder(settings, info, sound, nullptr, QString());

    reminder.allow911Clicked(true);
    QVERIFY(flags.Use911);
    // "missing" is the text to return when the key is not in the store, which tells a box that was
    // not written from one stored as False.
    QCOMPARE(store.readText("Use911", "missing"), QString("True"));
    // A click stores its own key and no other.
    QCOMPARE(store.readText("UseAlarm", "missing"), QString("missing"));

    reminder.allowAlarmClicked(true);
    reminder.allow911Clicked(false);
    QVERIFY(!flags.Use911);
    QVERIFY(flags.UseAlarm);
    // Switching off writes False over the True and does not remove the key; the alarm box, ticked
    // in between, keeps its value.
    QCOMPARE(store.readText("Use911", "missing"), QString("False"));
    QCOMPARE(store.readText("UseAlarm", "missing"), QString("True"));
}

QTEST_GUILESS_MAIN(TestBedTimeReminder)
#include "tst_bed_time_reminder.moc"
