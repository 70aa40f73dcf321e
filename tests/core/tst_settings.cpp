/*
 * Checks how settings pass between an ini file, a SettingsStore and the SettingsFlags that a
 * Settings object fills, and that its changed signal fires only for real changes. Values enter the
 * file as raw QSettings writes under the "Settings" group or through setText(), and are read back
 * through the store or a second Settings. load() brings the file's values into the flags, so the
 * tests call it after raw writes and compare the announced keys in order. The calls meant for this
 * run only change the flags and are announced, but leave the file alone, so the next load() undoes
 * them.
 */
#include "core/settings.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Needed to put a key in a data column and to take it out of the spy's recorded arguments with
// value<SettingKey>().
Q_DECLARE_METATYPE(SettingKey)

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void loadAnnouncesOnlyWhatDiffers();
    void writesAreStoredAndAnnouncedOnce_data();
    void writesAreStoredAndAnnouncedOnce();
    void everyKeyHasItsStoredName();
    void heldOnlyWritesLeaveTheStore();
};

namespace {
// Lists the first argument of each recorded signal in the order sent, so one comparison covers
// which keys were announced, how often and in what order.
QList<SettingKey> announced(const QSignalSpy &spy)
{
    QList<SettingKey> keys;
    for (const QList<QVariant> &args : spy)
        keys << args.at(0).value<SettingKey>();
    return keys;
}
} // namespace

void TestSettings::loadAnnouncesOnlyWhatDiffers()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("The Hushby.ini");
    SettingsStore store(ini);
    SettingsFlags flags;
    Settings settings(store, flags);
    // The spy is attached before the first load(), so that an announcement made by that load would
    // be caught.
    QSignalSpy spy(&settings, &Settings::changed);

    settings.load();
    QVERIFY(spy.isEmpty()); // an empty file holds the defaults the flags start with

    {
        // The block destroys the QSettings object, which writes its values out to the file before
        // load() reads it.
        QSettings raw(ini, QSettings::IniFormat);
        raw.setValue("Settings/VoiceOn", "True");
        raw.setValue("Settings/Talk", "True"); // the default already
        raw.setValue("Settings/Name", "Lee");
        raw.setValue("Settings/Dialer", "modem");
    }
    settings.load();
    // Talk is absent because "True" is what the flag held already. The order is that of the key
    // table, not of the writes above, where VoiceOn came before Name.
    QCOMPARE(announced(spy), (QList<SettingKey>{SettingKey::Name, SettingKey::VoiceOn, SettingKey::Dialer}));
    QVERIFY(flags.VoiceOn);
    QCOMPARE(flags.FamilyName, QString("Lee"));
    QCOMPARE(settings.text(SettingKey::Dialer), QString("modem"));

    spy.clear();
    // The flags now match the file, so loading it again has nothing to announce.
    settings.load();
    QVERIFY(spy.isEmpty());
}

void TestSettings::writesAreStoredAndAnnouncedOnce_data()
{
    QTest::addColumn<SettingKey>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("flag on") << SettingKey::StartStop << "True"
                             << "True";
    QTest::newRow("flag to its default") << SettingKey::Talk << "False"
                                         << "False";
    // Text that is not a recognised truth value is stored as "False", not as typed, so the file
    // holds a plain flag value.
    QTest::newRow("odd text for a flag is off") << SettingKey::UsePassword << "yes"
                                                << "False";
    QTest::newRow("family name") << SettingKey::Name << "O'Neil & Sons"
                                 << "O'Neil & Sons";
    QTest::newRow("modem device") << SettingKey::ModemDevice << "/dev/ttyACM0"
                                  << "/dev/ttyACM0";
}

void TestSettings::writesAreStoredAndAnnouncedOnce()
{
    QFETCH(SettingKey, key);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("s.ini"));
    SettingsFlags flags;
    Settings settings(store, flags);
    settings.load();
    QSignalSpy spy(&settings, &Settings::changed);
    // Taken after load(), so it is the value the first setText() has to differ from to count as a
    // change.
    const QString before = settings.text(key);

    settings.setText(key, text);
    // The repeated write must not announce the key a second time.
    settings.setText(key, text);
    QCOMPARE(store.readText(SettingKeys::name(key), "missing"), stored);
    QCOMPARE(settings.text(key), stored);
    // When the stored form equals the value before, no signal is expected, even if the typed text
    // differed; otherwise exactly one is.
    QCOMPARE(announced(spy), before == stored ? QList<SettingKey>{} : QList<SettingKey>{key});

    // Another reader of the same file sees the same value.
    SettingsFlags other;
    // It has its own flags, so its value can only have come through the store, not from the first
    // object's memory.
    Settings second(store, other);
    second.load();
    QCOMPARE(second.text(key), stored);
}

void TestSettings::everyKeyHasItsStoredName()
{
    // These are the names saved files use, in table order. A name changed in the table would no
    // longer find the value a person had saved under the old one.
    const QStringList names
        = {"Name",   "HomePhone", "VoiceOn", "Talk",        "AutoDial",  "StartStop",       "UsePassword",
           "Use911", "UseAlarm",  "Dialer",  "ModemDevice", "VoiceWarp", "VoiceAdaptation", "TimingStarted",
           "VoiceCheckOffered"};
    // The sizes must agree first, since the loop uses the table's index to look into names.
    QCOMPARE(int(SettingKeys::all().size()), names.size());
    for (size_t i = 0; i < SettingKeys::all().size(); ++i) {
        const SettingKeyInfo &k = SettingKeys::all()[i];
        QCOMPARE(QString::fromLatin1(k.name), names[int(i)]);
        QCOMPARE(&SettingKeys::info(k.key), &k); // the table is indexed by its keys
    }
}

// Start-up's trimmed name and phone and a voice command's auto dial are for this run: the file
// keeps what the person saved.
void TestSettings::heldOnlyWritesLeaveTheStore()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("s.ini");
    {
        QSettings raw(ini, QSettings::IniFormat);
        raw.setValue("Settings/Name", "  Lee ");
        raw.setValue("Settings/HomePhone", "555-0100");
    }
    SettingsStore store(ini);
    SettingsFlags flags;
    Settings settings(store, flags);
    settings.load();
    QSignalSpy spy(&settings, &Settings::changed);

    // The second call finds nothing left to trim, so Name is announced once. HomePhone has no
    // blanks around it and is not announced at all.
    settings.trimFamilyInfo();
    settings.trimFamilyInfo();
    QCOMPARE(flags.FamilyName, QString("Lee"));
    QCOMPARE(flags.HomePhone, QString("555-0100"));
    settings.setAutoDialUnsaved(true);
    settings.setAutoDialUnsaved(true);
    QVERIFY(flags.AutoDial);
    QCOMPARE(announced(spy), (QList<SettingKey>{SettingKey::Name, SettingKey::AutoDial}));

    QCOMPARE(store.readText("Name", "missing"), QString("  Lee "));
    // The fallback text comes back, which shows that the key was never written, not even as
    // "False".
    QCOMPARE(store.readText("AutoDial", "missing"), QString("missing"));
    spy.clear();
    // Loading restores the file's untrimmed name and, as AutoDial is not in the file, its default
    // of off. Both differ from the flags, so both are announced again.
    settings.load();
    QCOMPARE(flags.FamilyName, QString("  Lee "));
    QVERIFY(!flags.AutoDial);
    QCOMPARE(announced(spy), (QList<SettingKey>{SettingKey::Name, SettingKey::AutoDial}));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
