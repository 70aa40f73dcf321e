/*
 * Checks the order of calls SoundServices makes to a speech service, a sound player and an event
 * pump, any of which may be null. The fakes write to one shared CallLog, so a single list shows
 * how sounds, loop stops and event handling follow one another. A played sound or a started alarm
 * is followed by one run of the event pump; stopping the loop is not. The alarm's sounding state
 * can also be set by itself, and the tests keep that apart from a loop that was really started.
 */
#include "core/sound_services.h"
#include "fakes/recording_fakes.h"

#include <QTest>

class TestSoundServices : public QObject
{
    Q_OBJECT
private slots:
    void waveAndAlarm_data();
    void waveAndAlarm();
    void missingServicesAreSkipped();
    void speakTextKeepsTheOrder();
};

// Steps: "wave" plays bink.wav, "alarm" starts the alarm, "clear" clears it, "set" sets it without
// a sound. The event pump logs "events" each time it runs.
void TestSoundServices::waveAndAlarm_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("soundingAfter");
    QTest::addColumn<int>("ownSounds"); // ownSoundsStarted() after the steps

    const QString bink = "play:/app/bink.wav";
    const QString loop = "loop:/app/alarm.wav";

    QTest::newRow("a sound plays once, then events are handled")
        << QStringList{"wave"} << QStringList{bink, "events"} << false << 1;
    QTest::newRow("the alarm loops without holding the caller, and is no own sound")
        << QStringList{"alarm"} << QStringList{loop, "events"} << true << 0;
    // A click, the close box or a prompt's OK is heard over the siren; the siren goes on.
    QTest::newRow("sounds over the alarm play once")
        << QStringList{"alarm", "wave", "wave"} << QStringList{loop, "events", bink, "events", bink, "events"} << true
        << 2;
    QTest::newRow("clearing stops the alarm's loop after a sound over it")
        << QStringList{"alarm", "wave", "clear"} << QStringList{loop, "events", bink, "events", "loopStop"} << false
        << 1;
    // The first clear stops the loop, and the second finds none running and must stay silent.
    QTest::newRow("cleared twice, stopped once; later sounds play once")
        << QStringList{"alarm", "clear", "clear", "wave"} << QStringList{loop, "events", "loopStop", bink, "events"}
        << false << 1;
    // Only a loop begun by startAlarm() has to be stopped. Here the state is switched on by hand,
    // so clearing it logs nothing.
    QTest::newRow("set without a sound: nothing to stop") << QStringList{"set", "clear"} << QStringList{} << false << 0;
    // Each start reaches the player, but the single clear sends one loopStop and not one for each
    // start.
    QTest::newRow("started again: one loop to stop")
        << QStringList{"alarm", "alarm", "clear"} << QStringList{loop, "events", loop, "events", "loopStop"} << false
        << 0;
}

void TestSoundServices::waveAndAlarm()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    QFETCH(bool, soundingAfter);
    QFETCH(int, ownSounds);

    CallLog log;
    FakeSound sound(log);
    FakeEventPump events(log);
    // One handler is queued for each step, which is enough because a step runs the pump at most
    // once. The handlers hold the log by reference, so it is declared before the pump.
    for (int i = 0; i < steps.size(); ++i)
        events.pending << [&] { log.add("events"); };
    SoundServices services(nullptr, &sound, &events);

    // "clear" and "set" share the last branch: the comparison gives true for "set" and false for
    // "clear".
    for (const QString &step : steps) {
        if (step == "wave")
            services.playSound("/app/bink.wav");
        else if (step == "alarm")
            services.startAlarm("/app/alarm.wav");
        else
            services.setAlarmSounding(step == "set");
    }

    QCOMPARE(log.entries, expected);
    QCOMPARE(services.alarmSounding(), soundingAfter);
    QCOMPARE(services.ownSoundsStarted(), ownSounds);
}

void TestSoundServices::missingServicesAreSkipped()
{
    CallLog log;
    FakeSound sound(log);
    FakeEventPump events(log);

    // None of these calls may follow a null pointer; getting to the next block is the check.
    SoundServices none(nullptr, nullptr, nullptr);
    none.speak("Ready");
    none.startAlarm("/app/alarm.wav");
    none.playSound("/app/bink.wav");
    none.setAlarmSounding(false);

    // The loop needs no event pump: the next phrase notification ends it.
    SoundServices noEvents(nullptr, &sound, nullptr);
    noEvents.startAlarm("/app/alarm.wav");
    noEvents.setAlarmSounding(false);
    // The whole log is compared, so the loop must start and stop with nothing between or after.
    QCOMPARE(log.entries, QStringList({"loop:/app/alarm.wav", "loopStop"}));

    SoundServices noSound(nullptr, nullptr, &events);
    noSound.startAlarm("/app/alarm.wav");
    noSound.playSound("/app/bink.wav");
    // The pump still runs once for the alarm and once for the sound although no player is there,
    // so waiting events are handled either way.
    QCOMPARE(events.count, 2);
}

void TestSoundServices::speakTextKeepsTheOrder()
{
    CallLog log;
    FakeSpeech speech(log);
    SoundServices services(&speech, nullptr, nullptr);

    services.speak("Auto Dial is not on, calling out number now!");
    services.speak("Calling Police Now!");
    // Empty text is passed on like any other; SoundServices does not filter it.
    services.speak("");

    QCOMPARE(log.with("speak:"),
             QStringList({"Auto Dial is not on, calling out number now!", "Calling Police Now!", ""}));
}

QTEST_GUILESS_MAIN(TestSoundServices)
#include "tst_sound_services.moc"
