/*
 * Checks how settings in the [Settings] group of an INI file are saved, read back and defaulted.
 * Before each test, init() supplies a fresh path whose file and folder do not exist yet; a test
 * then fills it through SettingsStore or, to imitate hand editing, through writeIni(). Results are
 * read with a new store, with plain QSettings or as raw text, so that what counts is the file and
 * not something held in memory. The last tests cover a save that runs out of space and the modes
 * of a newly made file.
 */
#include "records/settings_store.h"

#include "support/file_faults.h"

#include <QtTest>

#include <sys/stat.h>

namespace {

// Maps an INI key to its member by reference, so that a test can both read and set it. The names
// are not always equal: the key "Talk" belongs to TalkBack.
bool &flag(SettingsFlags &f, const QString &key)
{
    if (key == "VoiceOn")
        return f.VoiceOn;
    if (key == "Talk")
        return f.TalkBack;
    if (key == "AutoDial")
        return f.AutoDial;
    if (key == "StartStop")
        return f.StartStop;
    if (key == "UsePassword")
        return f.UsePassword;
    if (key == "Use911")
        return f.Use911;
    // Whatever is not matched above ends up here, so callers must pass one of the seven keys
    // listed in booleanKeys_data(); a misspelled key would silently test UseAlarm.
    return f.UseAlarm;
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void defaultPathFollowsXdgConfigHome();
    void emptyStoreGivesDefaults();
    void booleanKeys_data();
    void booleanKeys();
    void textRoundTrip_data();
    void textRoundTrip();
    void handEditedText_data();
    void handEditedText();
    void serializedValueReadsAsText_data();
    void serializedValueReadsAsText();
    void writersTouchOnlyTheirKeys();
    void fullDiskFailsAndKeepsOldFile();
    void firstSaveIsPrivate();

private:
    void writeIni(const QByteArray &settingsLines);
    QByteArray iniText() const;

    // Held by pointer so that init() can replace it; destroying the old QTemporaryDir removes its
    // folder and files.
    QScopedPointer<QTemporaryDir> m_dir;
    QString m_ini;
    // Counts up for as long as the test object lives, and writeIni() turns it into seconds added
    // to the file time.
    int m_edits = 0;
};

// QtTest calls this before every test function and again before every data row, so rows cannot see
// each other's files.
void TestSettingsStore::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // The folder does not exist yet, as on a first run.
    m_ini = m_dir->filePath(QStringLiteral("The Hushby/The Hushby.ini"));
}

// Replaces the whole file. Callers pass just the key lines, since the group header is added here.
void TestSettingsStore::writeIni(const QByteArray &settingsLines)
{
    QVERIFY(QDir().mkpath(QFileInfo(m_ini).path()));
    QFile f(m_ini);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Settings]\n" + settingsLines + "\n");
    // The INI reader caches a file by path, time and size; an edit of the same size within the
    // same millisecond would go unseen, which only a test can manage to do.
    QVERIFY(f.flush());
    // The flush has to come first: bytes still buffered would be written on close and set the time
    // back to now. As the counter grows, every edit gets a later time than the one before.
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(++m_edits), QFileDevice::FileModificationTime));
}

QByteArray TestSettingsStore::iniText() const
{
    QFile f(m_ini);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestSettingsStore::defaultPathFollowsXdgConfigHome()
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // qgetenv() gives an empty result for an unset variable as well as for an empty one, so
    // whether it was set is remembered separately.
    const bool had = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    // A failing QCOMPARE returns from the function at once; the guard restores the variable on
    // that path too, before later tests run.
    const auto restore = qScopeGuard([&] {
        if (had)
            qputenv("XDG_CONFIG_HOME", saved);
        else
            qunsetenv("XDG_CONFIG_HOME");
    });

    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    QCOMPARE(SettingsStore::defaultPath(), m_dir->path() + "/The Hushby/The Hushby.ini");
    // A store made without a path must use defaultPath(), which is proved by the file appearing
    // there.
    SettingsStore store;
    store.writeBool(QStringLiteral("VoiceOn"), true);
    QVERIFY(QFileInfo::exists(m_dir->path() + "/The Hushby/The Hushby.ini"));

    // Without the variable the path falls back to .config in the home folder. Only the path is
    // compared here, as a write would land in the user's real settings.
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(SettingsStore::defaultPath(), QDir::homePath() + "/.config/The Hushby/The Hushby.ini");
}

void TestSettingsStore::emptyStoreGivesDefaults()
{
    SettingsFlags f;
    f.FamilyName = QStringLiteral("stale");
    f.HomePhone = QStringLiteral("stale");
    // Every member starts at the opposite of its default, so one that readFlags() left alone would
    // show. TalkBack is the one flag that defaults to true.
    f.VoiceOn = f.AutoDial = f.StartStop = f.UsePassword = f.Use911 = f.UseAlarm = true;
    f.TalkBack = false;
    SettingsStore(m_ini).readFlags(f);
    QCOMPARE(f.FamilyName, QString());
    QCOMPARE(f.HomePhone, QString());
    QCOMPARE(f.VoiceOn, false);
    QCOMPARE(f.TalkBack, true);
    QCOMPARE(f.AutoDial, false);
    QCOMPARE(f.StartStop, false);
    QCOMPARE(f.UsePassword, false);
    QCOMPARE(f.Use911, false);
    QCOMPARE(f.UseAlarm, false);
    QVERIFY(!QFileInfo::exists(m_ini)); // reading creates nothing
}

void TestSettingsStore::booleanKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("def");
    QTest::newRow("VoiceOn") << "VoiceOn" << false;
    QTest::newRow("Talk") << "Talk" << true;
    QTest::newRow("AutoDial") << "AutoDial" << false;
    QTest::newRow("StartStop") << "StartStop" << false;
    QTest::newRow("UsePassword") << "UsePassword" << false;
    QTest::newRow("Use911") << "Use911" << false;
    QTest::newRow("UseAlarm") << "UseAlarm" << false;
}

void TestSettingsStore::booleanKeys()
{
    QFETCH(QString, key);
    QFETCH(bool, def);
    SettingsStore store(m_ini);
    SettingsFlags f;

    // The opposite of the default, stored and read back through the field of that key only.
    store.writeBool(key, !def);
    // Flags are saved as the words "True" and "False" with a capital, and readText() sees them as
    // plain text.
    QCOMPARE(store.readText(key, QString()), def ? QStringLiteral("False") : QStringLiteral("True"));
    store.readFlags(f);
    QCOMPARE(flag(f, key), !def);
    // A newly made SettingsFlags supplies the expected values of the other six flags, so its
    // member defaults must agree with what readFlags() gives for missing keys.
    SettingsFlags expected;
    flag(expected, key) = !def;
    for (const QString &other :
         QStringList{"VoiceOn", "Talk", "AutoDial", "StartStop", "UsePassword", "Use911", "UseAlarm"})
        QCOMPARE(flag(f, other), flag(expected, other));

    // Text typed into the file by hand that is not exactly "True" or "False" reads as the default.
    for (const QByteArray &odd : {QByteArray("true"), QByteArray("FALSE"), QByteArray("1"), QByteArray("yes"),
                                  QByteArray("0"), QByteArray("")}) {
        // The opposite of the default is read first, so the default seen afterwards must come from
        // the odd text and not from an earlier read. For Talk, "False" gives false, and then "0"
        // gives true. Using one store throughout also checks that it notices edits made to the
        // file behind its back.
        writeIni(key.toLatin1() + "=" + (def ? QByteArray("False") : QByteArray("True")));
        store.readFlags(f);
        QCOMPARE(flag(f, key), !def);
        writeIni(key.toLatin1() + "=" + odd);
        store.readFlags(f);
        QVERIFY2(flag(f, key) == def, odd.constData());
    }
}

void TestSettingsStore::textRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "Smith";
    // QSettings splits an unquoted value at its commas into a list, so names with commas show
    // whether the text survives in one piece.
    QTest::newRow("comma") << "Smith, Jr";
    QTest::newRow("only commas") << ",,";
    QTest::newRow("quotes") << "The \"Best\" O'Neil";
    QTest::newRow("equals semicolon hash") << "a=b; c # d";
    QTest::newRow("brackets") << "[Settings]";
    QTest::newRow("backslash") << "C:\\temp\\x";
    QTest::newRow("outer blanks") << "  spaced  ";
    QTest::newRow("accents") << QStringLiteral("Ren\u00e9e Mu\u00f1oz");
    QTest::newRow("CJK and emoji") << QStringLiteral("\u65e5\u672c \U0001F600");
    // QSettings uses a leading '@' to mark values that are not plain text, so a name that starts
    // with one has to be escaped when saved.
    QTest::newRow("at sign prefix") << "@Variant(junk)";
    QTest::newRow("boolean text") << "True";
    QTest::newRow("line break") << "two\nlines";
    // An empty text that was saved is not the same as a missing key: it must come back empty, not
    // as the fallback "missing".
    QTest::newRow("empty") << "";
}

void TestSettingsStore::textRoundTrip()
{
    QFETCH(QString, text);
    SettingsStore(m_ini).writeText(QStringLiteral("Name"), text);
    // A new store reads the file itself, as the next run would.
    QCOMPARE(SettingsStore(m_ini).readText(QStringLiteral("Name"), QStringLiteral("missing")), text);
    SettingsFlags f;
    SettingsStore(m_ini).readFlags(f);
    QCOMPARE(f.FamilyName, text); // not trimmed on load
}

void TestSettingsStore::handEditedText_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("name");
    // Typed by hand without quotes, this reaches the store as a list of two items, which must be
    // joined again with the comma and the blank.
    QTest::newRow("unquoted comma") << QByteArray("Name=Smith, Jr") << "Smith, Jr";
    QTest::newRow("quoted comma") << QByteArray("Name=\"Smith, Jr\"") << "Smith, Jr";
    // The literal is split because the following 'e' would be taken as a further digit of the
    // "\xa9" escape.
    QTest::newRow("UTF-8") << QByteArray("Name=Ren\xc3\xa9"
                                         "e")
                           << QStringLiteral("Ren\u00e9e");
    QTest::newRow("empty value") << QByteArray("Name=") << "";
    // Keys are case-sensitive, so "name" does not answer for "Name" and the default is returned.
    QTest::newRow("other key only") << QByteArray("name=lower case key") << "default";
}

void TestSettingsStore::handEditedText()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, name);
    writeIni(line);
    QCOMPARE(SettingsStore(m_ini).readText(QStringLiteral("Name"), QStringLiteral("default")), name);
}

// The INI reader would build data of whatever size such a value's bytes claim (the first row asks
// for a list of 640 million items); typed into the file by hand, it is the text typed.
void TestSettingsStore::serializedValueReadsAsText_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("name");
    // The raw literal puts the backslashes themselves into the file. The reader still resolves INI
    // escapes, so in the expected text \0 is a zero character, \x9 a tab and \x1 the character
    // with code 1.
    const QByteArray list = R"(@Variant(\0\0\0\x9&)(\0\0\0\x1&))";
    const QString listText = QStringLiteral("@Variant(") + QChar(0) + QChar(0) + QChar(0) + QStringLiteral("\t&)(")
        + QChar(0) + QChar(0) + QChar(0) + QChar(1) + QStringLiteral("&)");
    QTest::newRow("value") << "Name=" + list << listText;
    QTest::newRow("quoted value") << "Name=\"" + list + "\"" << listText;
    // The comma makes the serialized part the second item of a list, so list items need the same
    // treatment as a whole value.
    QTest::newRow("list element") << "Name=Smith, " + list << "Smith, " + listText;
    QTest::newRow("short") << QByteArray("Name=@Variant(\\0\\0\\0\\x2\\0)")
                           << QStringLiteral("@Variant(") + QChar(0) + QChar(0) + QChar(0) + QChar(2) + QChar(0)
            + QStringLiteral(")");
    // The '@' has a special meaning just at the start of a value; further in, it is ordinary text.
    QTest::newRow("inside the text") << QByteArray("Name=Smith @Variant(x)") << "Smith @Variant(x)";
    // A doubled '@' is how a saved text that begins with '@' looks in the file; reading takes one
    // off.
    QTest::newRow("escaped by the writer") << QByteArray("Name=@@Variant(x)") << "@Variant(x)";
}

void TestSettingsStore::serializedValueReadsAsText()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, name);
    // The keys after the odd value show that it does not spoil the lines that follow. Dialer is
    // read before the save, HomePhone is the key being changed.
    writeIni(line + "\nHomePhone=555-0100\nDialer=tel");
    QCOMPARE(SettingsStore(m_ini).readText(QStringLiteral("Name"), QStringLiteral("default")), name);
    QCOMPARE(SettingsStore(m_ini).readText(QStringLiteral("Dialer"), QString()), QString("tel"));
    // Saved again and read back, nothing else changes.
    QVERIFY(SettingsStore(m_ini).writeText(QStringLiteral("HomePhone"), QStringLiteral("555-0199")));
    QCOMPARE(SettingsStore(m_ini).readText(QStringLiteral("Name"), QStringLiteral("default")), name);
    QCOMPARE(SettingsStore(m_ini).readText(QStringLiteral("HomePhone"), QString()), QString("555-0199"));
}

void TestSettingsStore::writersTouchOnlyTheirKeys()
{
    // UseAlarm holds a text that is no valid flag, and Custom is a key the store does not know;
    // both must survive the writes unchanged.
    writeIni("Use911=True\nUseAlarm=yes\nCustom=kept\nName=Old\n");
    SettingsStore store(m_ini);

    SettingsFlags f;
    f.FamilyName = QStringLiteral("Jones");
    f.HomePhone = QStringLiteral("555-0100");
    f.AutoDial = true; // not written by writeFamily
    store.writeFamily(f);
    store.writeBool(QStringLiteral("AutoDial"), true);
    store.writeBool(QStringLiteral("VoiceOn"), false);

    // Read with a separate reader: the writes are on disk already.
    QSettings raw(m_ini, QSettings::IniFormat);
    raw.beginGroup(QStringLiteral("Settings"));
    QStringList keys = raw.childKeys();
    keys.sort();
    // Talk, StartStop and UsePassword must be absent: writeFamily() receives a complete
    // SettingsFlags but may save just the name and the phone number.
    QCOMPARE(keys, QStringList({"AutoDial", "Custom", "HomePhone", "Name", "Use911", "UseAlarm", "VoiceOn"}));
    QCOMPARE(raw.value("Name").toString(), QStringLiteral("Jones"));
    QCOMPARE(raw.value("HomePhone").toString(), QStringLiteral("555-0100"));
    QCOMPARE(raw.value("AutoDial").toString(), QStringLiteral("True"));
    QCOMPARE(raw.value("VoiceOn").toString(), QStringLiteral("False"));
    QCOMPARE(raw.value("Use911").toString(), QStringLiteral("True"));
    QCOMPARE(raw.value("UseAlarm").toString(), QStringLiteral("yes"));
    QCOMPARE(raw.value("Custom").toString(), QStringLiteral("kept"));
    // Looks at the raw text as well, since QSettings would also hide quotes or escapes around the
    // word.
    QVERIFY(iniText().contains("AutoDial=True"));
}

void TestSettingsStore::fullDiskFailsAndKeepsOldFile()
{
    writeIni("Name=Old\nHomePhone=555-0100\nUse911=True\n");
    const QByteArray old = iniText();
    SettingsStore store(m_ini);
    // Reading first means the store has already loaded the old values when the save fails, so the
    // later HomePhone check covers a store in use.
    QCOMPARE(store.readText(QStringLiteral("Name"), QString()), QStringLiteral("Old"));
    bool saved = true;
    {
        // Ten spare bytes are far too few: replacing "Old" with 200 letters adds 197. The inner
        // block ends the limit's lifetime before the checks below.
        FileSizeLimit full(old.size() + 10);
        QVERIFY(full.ok());
        saved = store.writeText(QStringLiteral("Name"), QString(200, QLatin1Char('n')));
    }
    QVERIFY(!saved);
    QCOMPARE(iniText(), old);
    QCOMPARE(store.readText(QStringLiteral("HomePhone"), QString()), QStringLiteral("555-0100"));
    // Nothing may be left beside the settings file, such as a half-written temporary or a lock;
    // hidden files are listed too, because such names may start with a dot.
    QCOMPARE(QDir(QFileInfo(m_ini).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"The Hushby.ini"});
    // One failed save must not block the next: the same store has to write again once there is
    // room.
    QVERIFY(store.writeBool(QStringLiteral("Use911"), false));
}

void TestSettingsStore::firstSaveIsPrivate()
{
    // With this common mask, new files would normally get 0644 and folders 0755, so owner-only
    // modes have to be the store's doing. The mask belongs to the whole process, hence the guard
    // that puts it back.
    const mode_t oldMask = umask(022);
    const auto restore = qScopeGuard([&] { umask(oldMask); });
    QVERIFY(SettingsStore(m_ini).writeText(QStringLiteral("Name"), QStringLiteral("Jones")));
    // Besides the owner bits, Qt reports what the current user may do. These bits are masked out
    // so that the comparison sees just owner, group and others.
    const auto ownerView = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    QCOMPARE(QFile::permissions(m_ini) & ~ownerView, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The folder needs the execute bit as well, since without it the owner could not open files
    // inside.
    QCOMPARE(QFile::permissions(QFileInfo(m_ini).path()) & ~ownerView,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(iniText().contains("Name=Jones"));
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
