/*
 * Checks where the program state keeps its files, what it says when a save fails, and that a
 * spoken command changes a setting for the current run only. Tests that touch the disk work in a
 * temporary folder of their own, passed to AppState together with an ini file and a folder for the
 * password file. Messages, speech and recognition are fakes that share one CallLog, which the
 * tests read afterwards. The voice test also joins AppLogic to the state, so a spoken phrase
 * travels from the recognizer to the flags.
 */
#include "core/app_logic.h"
#include "core/app_state.h"
#include "fakes/recording_fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

class TestAppState : public QObject
{
    Q_OBJECT
private slots:
    // Runs before the other tests. In test mode QStandardPaths gives out folders meant for tests,
    // so the user's own settings and data are left alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void dataFolderFollowsHowTheProgramIsKept_data();
    void dataFolderFollowsHowTheProgramIsKept();
    void filesKeepTheirNames();
    void voiceSwitchesAutoDialForThisRunOnly();
    void saveErrorNamesTheFileAndWhy_data();
    void saveErrorNamesTheFileAndWhy();
};

void TestAppState::saveErrorNamesTheFileAndWhy_data()
{
    QTest::addColumn<QString>("place"); // what is where the file goes
    QTest::addColumn<QString>("writerSays");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the writer's reason") << "file" << "No space left on device"
                                         << "No space left on device";
    // The writer gives no reason in this row, so it has to be found from what lies at the path.
    // The expected text comes from qt_error_string because system messages differ by platform and
    // language.
    QTest::newRow("a folder in its place") << "folder" << "" << qt_error_string(EISDIR);
    QTest::newRow("its folder is gone") << "no folder" << "" << qt_error_string(ENOENT);
    // The file exists and can be replaced, so neither the writer nor the path explains the failure
    // and the general sentence is used.
    QTest::newRow("nothing to tell") << "file" << ""
                                     << "Not known: the disk may be full or the file in use.";
}

void TestAppState::saveErrorNamesTheFileAndWhy()
{
    QFETCH(QString, place);
    QFETCH(QString, writerSays);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath("Hushby.dta");
    // The three places are set up for real: an empty file, closed again at the end of its block; a
    // folder bearing the file's own name; or a path whose parent folder is not created.
    if (place == "file") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (place == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        path = dir.filePath("gone/Hushby.dta");
    }
    CallLog log;
    FakePrompter prompter(log);
    Services services;
    services.prompter = &prompter;
    AppState state(services, dir.path(), dir.filePath("s.ini"), dir.path());
    state.tellSaveFailed(path, writerSays);
    QCOMPARE(log.with("message:"),
             QStringList{"Save Error!|Error saving file.\n\nFile: " + path + "\nReason: " + reason});
    QCOMPARE(prompter.lastIcon, Prompter::Icon::Critical);
}

void TestAppState::dataFolderFollowsHowTheProgramIsKept_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("beside");
    // beside is true when the data belongs in the program's own folder, and false when it goes to
    // the user's data folder.
    QTest::newRow("build tree or portable copy") << "bin" << true;
    QTest::newRow("installed under a prefix, even when writable") << "bin+share" << false;
    QTest::newRow("folder gone") << "" << false;
}

void TestAppState::dataFolderFollowsHowTheProgramIsKept()
{
    QFETCH(QString, layout);
    QFETCH(bool, beside);
    QTemporaryDir root;
    const QString bin = root.filePath("bin");
    if (layout.contains("bin"))
        QVERIFY(QDir().mkpath(bin));
    // This folder next to bin is what marks an installed copy. It decides even though bin is
    // writable here, as everything in a temporary folder is.
    if (layout.contains("share"))
        QVERIFY(QDir().mkpath(root.filePath("share/the-hushby")));
    QCOMPARE(AppState::defaultDataDir(bin), beside ? bin : AppState::userDataDir());
}

// Older installations' files are found where they always were.
void TestAppState::filesKeepTheirNames()
{
    QTemporaryDir root;
    const QString data = root.filePath("data");
    const QString pw = root.filePath("pw");
    QVERIFY(QDir().mkpath(data));
    // The slash at the end of the data folder is deliberate: it must be dropped, or each path
    // below would hold two slashes in a row.
    AppState state(Services(), data + "/", root.filePath("s.ini"), pw);
    const DataPaths &paths = state.paths();
    QCOMPARE(paths.dataDir, data);
    QCOMPARE(paths.infoFile, data + "/Hushby.dta");
    QCOMPARE(paths.sitterFile, data + "/Hushby.brw");
    QCOMPARE(paths.wordsFile, data + "/words.txt");
    QCOMPARE(paths.passwordFile, pw + "/lghfil.brw");
    QCOMPARE(QFileInfo(paths.helpFile).fileName(), QString("HUSHBY.HLP"));

    // A test's own file lasts until the paths are worked out again.
    DataPaths elsewhere = paths;
    // elsewhere is a copy, so the state changes only through overridePaths, and paths() is asked
    // again after each step.
    elsewhere.sitterFile = root.filePath("other.brw");
    state.overridePaths(elsewhere);
    QCOMPARE(state.paths().sitterFile, root.filePath("other.brw"));
    state.setPathsFromDataDir();
    QCOMPARE(state.paths().sitterFile, data + "/Hushby.brw");
}

// "Turn on auto dial" changes what the program does now, not what it starts with next time.
void TestAppState::voiceSwitchesAutoDialForThisRunOnly()
{
    QTemporaryDir dir;
    {
        // The inner block closes the file, which puts its text on disk before loadVoiceGrammar
        // needs it.
        QFile words(dir.filePath("words.txt"));
        QVERIFY(words.open(QIODevice::WriteOnly));
        words.write("<start>=hushby\r\n<start>=turn on auto dial\r\n<start>=turn off auto dial\r\n");
    }
    CallLog log;
    FakeRecognizer rec(log);
    FakeSpeech speech(log);
    Services services;
    services.recognizer = &rec;
    services.speech = &speech;
    AppState state(services, dir.path(), dir.filePath("s.ini"), dir.path());
    state.settings.setFlag(SettingKey::VoiceOn, true);
    AppLogic logic(state);
    logic.loadVoiceGrammar();
    // Set up after VoiceOn is switched on, so that change is not counted and the one signal
    // expected below belongs to AutoDial.
    QSignalSpy changed(&state.settings, &Settings::changed);

    rec.say("hushby");
    rec.say("turn on auto dial");
    QVERIFY(log.entries.contains("speak:Turning on auto dial now!"));
    QVERIFY(state.flags().AutoDial);
    QCOMPARE(changed.count(), 1);
    // A second QSettings looks into the file itself. An invalid QVariant means the key is absent,
    // so not even False was written.
    QCOMPARE(QSettings(dir.filePath("s.ini"), QSettings::IniFormat).value("Settings/AutoDial"), QVariant());
    // Reading the settings again brings back what was saved.
    state.reloadSettings();
    QVERIFY(!state.flags().AutoDial);
}

QTEST_GUILESS_MAIN(TestAppState)
#include "tst_app_state.moc"
