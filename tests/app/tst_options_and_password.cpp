// The Options window, the password windows and top window mode, on real windows with recording
// services.
#include "app/app_fixture.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/today_info_pages.h"
#include "controls/command_button.h"
#include "core/info_line.h"
#include "core/password_check.h"
#include "core/sound_services.h"
#include "support/file_faults.h"
#include "support/modal_handler.h"
#include "windows/help_viewer.h"
#include "windows/info_window.h"
#include "windows/options_window.h"
#include "windows/password_windows.h"
#include "windows/personal_info_window.h"
#include "windows/voice_check_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cerrno>

namespace {

// Bundles the fixture, the program's windows and a shown main window for one test. Member order
// matters: windows is built from f, and main from both, so they must be declared in this order;
// destruction runs the other way, so main goes while the objects it refers to still exist.
struct Program {
    AppFixture f;
    ProgramWindows windows{*f.state};
    MainWindow main{*f.state, *f.logic, windows};

    // Writes a value for each of the five switches, "False" for those not named, so no test
    // depends on a default. Program({"Talk"}) gives Talk=True and four times False. A name outside
    // the five is ignored here.
    explicit Program(const QStringList &onKeys = {})
    {
        for (const QString &key : QStringList{"VoiceOn", "Talk", "AutoDial", "StartStop", "UsePassword"})
            f.storeSetting(key, onKeys.contains(key) ? "True" : "False");
        // The members were built before this body ran, so the state must read the settings again
        // to see the values just written.
        f.state->reloadSettings();
        // The owner is handed over here because main needs windows for its own construction and so
        // cannot exist before it.
        windows.setOwner(&main);
        // Lets the windows lower or raise main without knowing its class. The lambda keeps this,
        // so a Program must stay where it was built.
        windows.setTopmostHook([this](bool on) { main.keepOnTop(on); });
        main.move(40, 30);
        main.show();
    }
    // Gives the five switches as "key=value" in a fixed order, so a test can compare them with a
    // literal list or with an earlier snapshot. The cast is there because this method is const and
    // the fixture's reader is called on a non-const object.
    QStringList stored() const
    {
        QStringList out;
        for (const QString &key : QStringList{"VoiceOn", "Talk", "AutoDial", "StartStop", "UsePassword"})
            out << key + "=" + const_cast<AppFixture &>(f).storedSetting(key);
        return out;
    }
    // Looks the button up by its object name, and returns null if that name changes. Its
    // visibility is how the tests see the StartStop setting take effect in the main window.
    CommandButton *startTime() const { return main.findChild<CommandButton *>("cmdStartTime"); }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. Each test builds its own Program, so no stored setting, password or log
// entry is meant to carry over. Windows that block are driven by a ModalHandler set up before the
// call that opens them; its handled() tells whether the window really came.
class TestOptionsAndPassword : public QObject
{
    Q_OBJECT
private slots:
    void enablingRules();
    void tabGoesFromEachBoxToItsButton();
    void linksExplain();
    void saveTakesEffectAtOnce();
    void closingWithoutSaveStoresNothing();
    void voiceCheckButtonOpensTheCheckAboveOptions();
    void voiceCheckOfferedOnce_data();
    void voiceCheckOfferedOnce();
    void failedSettingsSaveIsTold_data();
    void failedSettingsSaveIsTold();
    void voiceOffEndsTheAlarm_data();
    void voiceOffEndsTheAlarm();
    void passwordOnNeedsAPassword_data();
    void passwordOnNeedsAPassword();
    void prompt_data();
    void prompt();
    void noStoredPasswordDoesNotLockOut();
    void damagedPasswordFileLocksAndSaysWhere_data();
    void damagedPasswordFileLocksAndSaysWhere();
    void newPasswordRefusals();
    void longPasswordIsAskedAsItWasSet_data();
    void longPasswordIsAskedAsItWasSet();
    void topWindowMode();
    void promptAboveTheTopWindow();
};

void TestOptionsAndPassword::enablingRules()
{
    // Starts with the password on and voice off, so both the enabled and the disabled state are
    // seen before a box is touched.
    Program p({"UsePassword"});
    OptionsWindow w(*p.f.state, p.windows.password(), p.windows, &p.main);
    QVERIFY(!w.button(OptionsWindow::ModifyWordsButton)->isEnabled());
    QVERIFY(!w.button(OptionsWindow::VoiceCheckButton)->isEnabled());
    QVERIFY(w.button(OptionsWindow::SetPasswordButton)->isEnabled());
    QVERIFY(w.optionBox(OptionsWindow::UsePassword)->isChecked());
    w.optionBox(OptionsWindow::UsePassword)->setChecked(false);
    QVERIFY(!w.button(OptionsWindow::SetPasswordButton)->isEnabled());
    // Nothing is saved here: the buttons follow the tick in the window, not the stored setting.
    w.optionBox(OptionsWindow::VoiceCommands)->setChecked(true);
    QVERIFY(w.button(OptionsWindow::ModifyWordsButton)->isEnabled());
    QVERIFY(w.button(OptionsWindow::VoiceCheckButton)->isEnabled());
    // The other boxes enable nothing.
    for (int i : {1, 2, 3})
        w.optionBox(OptionsWindow::Option(i))->setChecked(!w.optionBox(OptionsWindow::Option(i))->isChecked());
    // Had one of the three flipped boxes any influence, it would show as a voice button going off
    // or the password button coming on.
    QVERIFY(w.button(OptionsWindow::ModifyWordsButton)->isEnabled());
    QVERIFY(!w.button(OptionsWindow::SetPasswordButton)->isEnabled());
}

// Each button sits under the box that enables it; Tab goes from the box to its buttons, then on
// along the box's row.
void TestOptionsAndPassword::tabGoesFromEachBoxToItsButton()
{
    // Both switches are on because Tab passes over disabled buttons, and the buttons would then be
    // missing from the walk.
    Program p({"VoiceOn", "UsePassword"});
    OptionsWindow w(*p.f.state, p.windows.password(), p.windows, &p.main);
    w.show();
    w.activateWindow();
    // Without an active window there is no focus widget, and the key clicks below would have no
    // target.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const struct {
        OptionsWindow::Option box;
        QVector<OptionsWindow::Button> buttons;
    } pairs[] = {{OptionsWindow::VoiceCommands, {OptionsWindow::ModifyWordsButton, OptionsWindow::VoiceCheckButton}},
                 {OptionsWindow::UsePassword, {OptionsWindow::SetPasswordButton}}};
    for (const auto &pair : pairs) {
        w.optionBox(pair.box)->setFocus(Qt::TabFocusReason);
        for (OptionsWindow::Button button : pair.buttons) {
            // The key goes to whatever has the focus now, so the walk follows the real tab chain.
            // For voice that is box, ModifyWordsButton, VoiceCheckButton, then the option's label.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), w.button(button));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.optionLabel(pair.box));
    }
    // Save comes last, after Help.
    w.helpLabel()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.button(OptionsWindow::SaveButton));
}

void TestOptionsAndPassword::linksExplain()
{
    Program p;
    p.f.useSourceHelpFile();
    OptionsWindow w(*p.f.state, p.windows.password(), p.windows, &p.main);
    w.show();
    for (int i = 0; i < 5; ++i) {
        QString shown;
        // A new handler for each round, so handled() speaks for this label only and not for an
        // earlier one. The text is copied out because the box is closed before the comparison.
        ModalHandler<InfoWindow> info([&](InfoWindow *box) {
            shown = box->infoLabel()->text();
            box->closeTimeout();
        });
        // Both ways of following a link are covered by turns: labels 0, 2 and 4 by keyboard, 1 and
        // 3 by mouse.
        if (i % 2) {
            QTest::mouseClick(w.optionLabel(OptionsWindow::Option(i)), Qt::LeftButton);
        } else {
            w.optionLabel(OptionsWindow::Option(i))->setFocus();
            QTest::keyClick(w.optionLabel(OptionsWindow::Option(i)), Qt::Key_Space);
        }
        QVERIFY(info.handled());
        // The window sets the text off from its top edge and shows line breaks as such.
        QCOMPARE(shown.trimmed(), OptionsWindow::infoText(i).replace("\r\n", "\n"));
    }
    // The comparison above turns line breaks into "\n" first, so the blank line between the two
    // paragraphs is checked in the raw text.
    QVERIFY(OptionsWindow::infoText(4).contains("altered.\r\n\r\nPlease see"));
    // The help viewer needs no ModalHandler: the click returns with the viewer open, and it can be
    // asked for its page.
    QTest::mouseClick(w.helpLabel(), Qt::LeftButton);
    QVERIFY(p.windows.helpViewer());
    QCOMPARE(p.windows.helpViewer()->currentPage(), QStringLiteral("3"));
}

void TestOptionsAndPassword::saveTakesEffectAtOnce()
{
    Program p({"Talk"});
    QVERIFY(!p.startTime()->isVisible());
    // The handler changes three boxes and leaves two alone, so the list below also proves that
    // untouched switches are written back as they were.
    ModalHandler<OptionsWindow> tick([&](OptionsWindow *w) {
        w->optionBox(OptionsWindow::StartStopTiming)->setChecked(true);
        w->optionBox(OptionsWindow::TalkBack)->setChecked(false);
        w->optionBox(OptionsWindow::AutoDial)->setChecked(true);
        w->save();
    });
    p.windows.openOptions();
    QVERIFY(tick.handled());
    QCOMPARE(p.stored(),
             QStringList({"VoiceOn=False", "Talk=False", "AutoDial=True", "StartStop=True", "UsePassword=False"}));
    QVERIFY(p.startTime()->isVisible());
    // The file, the main window and the flags in memory are checked separately, since a save has
    // to reach all three without a restart.
    QVERIFY(p.f.state->flags().AutoDial);
    QVERIFY(p.f.entries().contains("play:push.wav"));

    ModalHandler<OptionsWindow> clear([&](OptionsWindow *w) {
        // The second window must start from what the first one saved. A failing QVERIFY here
        // leaves only the lambda, not the test function, though the test is still marked as
        // failed.
        QVERIFY(w->optionBox(OptionsWindow::StartStopTiming)->isChecked());
        w->optionBox(OptionsWindow::StartStopTiming)->setChecked(false);
        w->save();
    });
    p.windows.openOptions();
    QVERIFY(!p.startTime()->isVisible());
    QCOMPARE(p.f.storedSetting("StartStop"), QString("False"));
}

void TestOptionsAndPassword::failedSettingsSaveIsTold_data()
{
    // The row's text picks the branch in the test. One that matches neither of the first two names
    // ends up at the 911 box, so a new row needs a branch of its own.
    QTest::addColumn<QString>("where");
    QTest::newRow("options") << "options";
    QTest::newRow("personal information") << "personal information";
    QTest::newRow("911 check box") << "911 check box";
}

void TestOptionsAndPassword::failedSettingsSaveIsTold()
{
    QFETCH(QString, where);
    Program p;
    // A folder where the settings file should be: no save can succeed, as root neither.
    QVERIFY(QFile::remove(p.f.iniPath()));
    // Program has to be built first, because its constructor writes the settings through this
    // path. Only then is the file swapped for a folder of the same name.
    QVERIFY(QDir().mkpath(p.f.iniPath()));
    if (where == "options") {
        ModalHandler<OptionsWindow> save([](OptionsWindow *w) {
            w->optionBox(OptionsWindow::AutoDial)->setChecked(true);
            w->save();
        });
        p.windows.openOptions();
        QVERIFY(save.handled());
    } else if (where == "personal information") {
        // Saved without being shown, so no handler is needed; the options window above is opened
        // through openOptions and blocks.
        PersonalInfoWindow info(*p.f.state, false, &p.main);
        info.save();
    } else {
        // The box has no save step of its own: one click is enough to store it and so to meet the
        // failure.
        p.main.pages()->allow911Box->click();
    }
    // Which file, and the system's reason: a folder is in its place.
    QCOMPARE(p.f.log.with("message:"),
             QStringList{"Save Error!|Error saving file.\n\nFile: " + p.f.iniPath() + "\nReason: " + qt_error_string(EISDIR)});
}

void TestOptionsAndPassword::voiceOffEndsTheAlarm_data()
{
    QTest::addColumn<bool>("voiceOn"); // as saved
    QTest::newRow("voice switched off") << false;
    QTest::newRow("voice kept on") << true;
}

// Only a phrase ends the alarm: with voice off none can come, and nothing but closing the program
// would silence it.
void TestOptionsAndPassword::voiceOffEndsTheAlarm()
{
    QFETCH(bool, voiceOn);
    Program p({"VoiceOn"});
    p.f.logic->loadVoiceGrammar(); // as start-up does once the main window is up
    p.f.state->sound->startAlarm(p.f.state->resourcePath("alarm.wav"));
    // Cleared after the alarm has started, so a "loopStop" found later can only come from what the
    // options did.
    p.f.log.entries.clear();
    ModalHandler<OptionsWindow> save([&](OptionsWindow *w) {
        w->optionBox(OptionsWindow::VoiceCommands)->setChecked(voiceOn);
        w->optionBox(OptionsWindow::TalkBack)->setChecked(true); // another switch saved with it is no reason to end it
        w->save();
    });
    p.windows.openOptions();
    QVERIFY(save.handled());

    QCOMPARE(p.f.storedSetting("VoiceOn"), QString(voiceOn ? "True" : "False"));
    // With voiceOn false the alarm must be silent and "loopStop" logged; with true it must still
    // sound and no stop may be logged. Checking both catches a state that says silent while the
    // sound plays on.
    QCOMPARE(p.f.state->sound->alarmSounding(), voiceOn);
    QCOMPARE(p.f.entries().contains("loopStop"), !voiceOn);
}

void TestOptionsAndPassword::closingWithoutSaveStoresNothing()
{
    Program p({"Talk"});
    const QStringList before = p.stored();
    // Flips all five boxes, so each of them differs from its stored value when the window is
    // dismissed. A single value that leaked through would change the list.
    ModalHandler<OptionsWindow> close([&](OptionsWindow *w) {
        for (int i = 0; i < 5; ++i)
            w->optionBox(OptionsWindow::Option(i))->setChecked(!w->optionBox(OptionsWindow::Option(i))->isChecked());
        w->reject();
    });
    p.windows.openOptions();
    QCOMPARE(p.stored(), before);
    QVERIFY(!p.startTime()->isVisible());
    // Opening the window again shows that the dropped ticks are not remembered in memory either:
    // TalkBack is back on, UsePassword back off.
    ModalHandler<OptionsWindow> reopen([&](OptionsWindow *w) {
        QVERIFY(w->optionBox(OptionsWindow::TalkBack)->isChecked());
        QVERIFY(!w->optionBox(OptionsWindow::UsePassword)->isChecked());
        w->reject();
    });
    p.windows.openOptions();
    QVERIFY(reopen.handled());
}

// The check belongs to the options that asked for it, and the options are still there after it.
void TestOptionsAndPassword::voiceCheckButtonOpensTheCheckAboveOptions()
{
    Program p({"VoiceOn"});
    // A QPointer turns null when its window is destroyed, so comparing it later cannot touch a
    // dead window.
    QPointer<OptionsWindow> options;
    bool checked = false;
    ModalHandler<OptionsWindow> open([&](OptionsWindow *w) {
        options = w;
        // Set up inside the outer handler because the check opens while the options are still
        // running their own modal loop. It must exist before Alt+V, since that key press returns
        // only after the check has closed.
        ModalHandler<VoiceCheckWindow> check([&](VoiceCheckWindow *c) {
            // Parent and modality are noted while the check is open and looked at after both
            // windows have gone. The flag starts false, so a check that never opened fails as
            // well.
            checked = c->parentWidget() == options && c->isModal();
            QTest::keyClick(c, Qt::Key_Escape);
        });
        QTest::keyClick(w, Qt::Key_V, Qt::AltModifier);
        QVERIFY(check.handled());
        QVERIFY(w->isVisible());
        w->reject();
    });
    p.windows.openOptions();
    QVERIFY(open.handled());
    QVERIFY(checked);
    QVERIFY(p.f.entries().contains("play:bink.wav"));
}

void TestOptionsAndPassword::voiceCheckOfferedOnce_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("checked now") << true;
    QTest::newRow("not now") << false;
}

// Switching voice commands on for the first time offers the check; never again after that.
void TestOptionsAndPassword::voiceCheckOfferedOnce()
{
    QFETCH(bool, answer);
    Program p;
    p.f.prompter.answer = answer;
    // Takes the fixture's windows instead of p.windows, so opening the check only leaves
    // "open:VoiceCheck" in the log and no modal window has to be answered. Each call builds a new
    // OptionsWindow, as a user opening the options again would.
    const auto saveVoice = [&](bool on) {
        OptionsWindow w(*p.f.state, p.windows.password(), p.f.windows, &p.main);
        w.optionBox(OptionsWindow::VoiceCommands)->setChecked(on);
        w.save();
    };
    saveVoice(true);
    QCOMPARE(p.f.log.with("question:Voice Check|").size(), 1);
    QCOMPARE(p.f.log.with("open:VoiceCheck").size(), answer ? 1 : 0);
    // The offer is marked as made whichever answer was given. Without that, "not now" would bring
    // the question back at the next save.
    QCOMPARE(p.f.storedSetting("VoiceCheckOffered"), QString("True"));

    p.f.log.entries.clear();
    // Goes through on to on, on to off, and off to on. The last one is the same change that raised
    // the question at first, so only the stored mark keeps it quiet.
    saveVoice(true); // kept on
    saveVoice(false);
    saveVoice(true); // on again
    QVERIFY(p.f.log.with("question:").isEmpty());
    QVERIFY(p.f.log.with("open:VoiceCheck").isEmpty());
}

void TestOptionsAndPassword::passwordOnNeedsAPassword_data()
{
    // "<cancel>" is a marker for the test and is never typed. An empty string is a real answer:
    // the second row expects it to be accepted as a password and the switch to go on.
    QTest::addColumn<QString>("answer"); // what the new-password window gets: a password, or cancel
    QTest::addColumn<bool>("failingFile");
    QTest::addColumn<bool>("on");
    QTest::newRow("password set") << "Bedtime" << false << true;
    QTest::newRow("empty password set") << "" << false << true;
    QTest::newRow("cancelled") << "<cancel>" << false << false;
    QTest::newRow("write fails") << "Bedtime" << true << false;
}

void TestOptionsAndPassword::passwordOnNeedsAPassword()
{
    QFETCH(QString, answer);
    QFETCH(bool, failingFile);
    QFETCH(bool, on);
    Program p;
    if (failingFile)
        QVERIFY(QDir().mkpath(p.f.state->paths().passwordFile));
    bool stillOpen = false;
    // This window opens from within the options' save(), so its handler has to be waiting before
    // openOptions is called.
    ModalHandler<WritePasswordWindow> newPassword([&](WritePasswordWindow *w) {
        if (answer == "<cancel>") {
            w->reject();
            return;
        }
        w->passwordBox()->setText(answer);
        w->savePressed();
    });
    ModalHandler<OptionsWindow> options([&](OptionsWindow *w) {
        w->optionBox(OptionsWindow::UsePassword)->setChecked(true);
        w->optionBox(OptionsWindow::StartStopTiming)->setChecked(true);
        w->save();
        // A save that goes through closes the window; a refused one leaves it open with the
        // password box unticked again. The window must then be rejected, or openOptions would not
        // return.
        stillOpen = w->isVisible();
        if (stillOpen) {
            QVERIFY(!w->optionBox(OptionsWindow::UsePassword)->isChecked());
            w->reject();
        }
    });
    p.windows.openOptions();
    QVERIFY(newPassword.handled());
    QCOMPARE(p.f.storedSetting("UsePassword"), on ? QString("True") : QString("False"));
    QCOMPARE(p.f.state->flags().UsePassword, on);
    QCOMPARE(stillOpen, !on);
    // The switch and the password go together: whenever UsePassword ends up on, there is a usable
    // password behind it.
    QCOMPARE(p.windows.password().isUsable(), on);
    // Nothing else is stored until the parents save again.
    QCOMPARE(p.startTime()->isVisible(), on);
    const QStringList messages = p.f.log.with("message:");
    if (!on) {
        QVERIFY(messages.last().contains("stays off"));
        // A failed write gives two messages, first why the password was not saved and then that
        // the switch stays off. Cancelling gives only the second.
        QCOMPARE(messages.size(), failingFile ? 2 : 1);
        if (failingFile)
            QVERIFY(messages.first().contains("could not be saved"));
    } else {
        QVERIFY(messages.isEmpty());
    }
}

void TestOptionsAndPassword::prompt_data()
{
    // The rows fix how an entry is compared: "  Sesame " passes, so spaces around it do not count,
    // while "sesame" is wrong, so case does.
    QTest::addColumn<QStringList>("entries"); // typed then OK, in order; "<cancel>" cancels
    QTest::addColumn<bool>("passed");
    QTest::addColumn<int>("wrongMessages");
    QTest::addColumn<bool>("closedByItself");
    QTest::newRow("right") << QStringList{"  Sesame "} << true << 0 << true;
    QTest::newRow("wrong then right") << QStringList{"sesame", "Sesame"} << true << 1 << true;
    QTest::newRow("cancel") << QStringList{"<cancel>"} << false << 0 << false;
    QTest::newRow("third wrong closes") << QStringList{"a", "b", "c"} << false << 3 << true;
}

void TestOptionsAndPassword::prompt()
{
    QFETCH(QStringList, entries);
    QFETCH(bool, passed);
    QFETCH(int, wrongMessages);
    QFETCH(bool, closedByItself);
    Program p({"UsePassword"});
    QVERIFY(p.windows.password().storePassword("Sesame"));
    bool closed = false;
    ModalHandler<LoginWindow> login([&](LoginWindow *w) {
        QCOMPARE(w->passwordBox()->echoMode(), QLineEdit::Password);
        QCOMPARE(w->windowTitle(), QString("Password"));
        for (const QString &entry : entries) {
            if (entry == "<cancel>") {
                w->reject();
                return;
            }
            w->passwordBox()->setText(entry);
            QTest::keyClick(w->passwordBox(), Qt::Key_Return);
        }
        // Reached only when no entry was a cancel, so it tells a window that closed by itself,
        // after a right entry or the third wrong one, from one the test closed.
        closed = !w->isVisible();
    });
    QCOMPARE(p.windows.askPassword(), passed);
    QVERIFY(login.handled());
    QCOMPARE(closed, closedByItself);
    const QStringList messages = p.f.log.with("message:");
    QCOMPARE(messages.size(), wrongMessages);
    for (const QString &m : messages)
        QCOMPARE(m, QString("Wrong Password!| Invalid Password, try again! "));

    // Later wrong entries of the run only show the message.
    if (wrongMessages == 3) {
        // The count of wrong entries outlives the window. "d" is the fourth of the run, so the new
        // prompt neither starts again at three tries nor closes: it shows the message, stays open
        // and selects the text so that typing replaces it. Three messages and one more make four.
        ModalHandler<LoginWindow> again([&](LoginWindow *w) {
            w->passwordBox()->setText("d");
            w->okPressed();
            QVERIFY(w->isVisible());
            QCOMPARE(w->passwordBox()->selectedText(), QString("d"));
            w->reject();
        });
        QVERIFY(!p.windows.askPassword());
        QCOMPARE(p.f.log.with("message:").size(), 4);
    }
}

void TestOptionsAndPassword::noStoredPasswordDoesNotLockOut()
{
    Program p({"UsePassword"});
    // Declined: the action still runs.
    p.f.prompter.answer = false;
    // With the switch on but no password stored, there is nothing to compare with. The user is
    // asked once whether to set one, and a no still lets the action through.
    QVERIFY(p.windows.askPassword());
    QCOMPARE(p.f.log.with("question:").size(), 1);
    QVERIFY(!p.windows.password().isStored());

    // Accepted: a password is set, and from then on asked for.
    p.f.prompter.answer = true;
    ModalHandler<WritePasswordWindow> set([&](WritePasswordWindow *w) {
        w->passwordBox()->setText("Sesame");
        w->savePressed();
    });
    // Setting the password counts as passing: no LoginWindow handler is waiting, and the call must
    // return true. The prompt comes with the next call.
    QVERIFY(p.windows.askPassword());
    QVERIFY(set.handled());
    QVERIFY(p.windows.password().isStored());
    ModalHandler<LoginWindow> login([&](LoginWindow *w) { w->reject(); });
    QVERIFY(!p.windows.askPassword());
    QVERIFY(login.handled());
}

void TestOptionsAndPassword::damagedPasswordFileLocksAndSaysWhere_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("unreadable");
    QTest::newRow("cut to 5 bytes") << QByteArray("Sesam") << false << false;
    QTest::newRow("folder") << QByteArray() << true << false;
    // The text begins with the right password, so it is the missing permission that this row
    // tests, not the contents.
    QTest::newRow("unreadable") << QByteArray("Sesame        ") << false << true;
}

void TestOptionsAndPassword::damagedPasswordFileLocksAndSaysWhere()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, folder);
    QFETCH(bool, unreadable);
    Program p({"UsePassword"});
    // Storing a password first creates the file and the folder it lies in, so mkdir or open below
    // needs to make only the last part of the path.
    QVERIFY(p.windows.password().storePassword("Sesame"));
    const QString path = p.windows.password().path();
    QVERIFY(QFile::remove(path));
    if (folder) {
        QVERIFY(QDir().mkdir(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    if (unreadable)
        QVERIFY(QFile::setPermissions(path, {}));
    // Root can read a file whatever its permission bits say. The object lives to the end of the
    // test, so it covers the read made inside askPassword.
    PermissionChecksOn asUser;
    // The prompt would take the right password and call it wrong: it is not shown at all.
    ModalHandler<LoginWindow> login([&](LoginWindow *w) {
        w->passwordBox()->setText("Sesame");
        w->okPressed();
        w->reject();
    });
    QVERIFY(!p.windows.askPassword());
    // Here the handler must not have run. It is set up all the same so that a prompt shown by
    // mistake is closed and the test fails instead of hanging.
    QVERIFY(!login.handled());
    QVERIFY(p.f.log.with("question:").isEmpty());
    const QStringList messages = p.f.log.with("message:");
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith("Password File Damaged|") && messages[0].contains(path)
                 && messages[0].contains("stay locked") && !messages[0].contains("Wrong Password"),
             qPrintable(messages[0]));
}

void TestOptionsAndPassword::newPasswordRefusals()
{
    Program p;
    PasswordCheck &check = p.windows.password();
    QVERIFY(check.storePassword("old"));
    WritePasswordWindow w(*p.f.state, check, &p.main);
    w.show();
    // Cyrillic letters, which the password file's character set does not cover, so the save must
    // be refused and not stored with letters replaced.
    w.passwordBox()->setText(QString::fromUtf8("пароль"));
    w.savePressed();
    QVERIFY(w.isVisible());
    // Rejected is also a QDialog's result before it has been closed, so this only rules out
    // acceptance; the visible check above is what shows the window still waiting.
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(p.f.log.with("message:").last().contains("Western European"));
    // The old password must still match, which shows that the refusal came before anything was
    // written.
    check.setTyped("old");
    QVERIFY(check.typedPasswordMatches());
}

void TestOptionsAndPassword::longPasswordIsAskedAsItWasSet_data()
{
    QTest::addColumn<bool>("pasteWhenSet");
    QTest::addColumn<bool>("pasteAtPrompt");
    QTest::newRow("typed both times") << false << false;
    QTest::newRow("pasted when set, typed at the prompt") << true << false;
    QTest::newRow("typed when set, pasted at the prompt") << false << true;
}

// A password longer than the file keeps is taken the same way when set and when asked for, so
// the same keys always open the protected windows.
void TestOptionsAndPassword::longPasswordIsAskedAsItWasSet()
{
    QFETCH(bool, pasteWhenSet);
    QFETCH(bool, pasteAtPrompt);
    const QString password = "Secret1234567890";
    // Enters the text as a user would, by keys or by the paste shortcut. A plain setText would
    // pass by the handling of typed and pasted input, which is where a long password could be cut
    // in different ways.
    auto enter = [&](QLineEdit *box, bool paste) {
        box->setFocus();
        if (paste) {
            QGuiApplication::clipboard()->setText(password);
            QTest::keySequence(box, QKeySequence::Paste);
        } else {
            QTest::keyClicks(box, password);
        }
    };
    Program p({"UsePassword"});
    WritePasswordWindow set(*p.f.state, p.windows.password(), &p.main);
    set.show();
    enter(set.passwordBox(), pasteWhenSet);
    set.savePressed();
    QCOMPARE(set.result(), int(QDialog::Accepted));

    ModalHandler<LoginWindow> login([&](LoginWindow *w) {
        enter(w->passwordBox(), pasteAtPrompt);
        QTest::keyClick(w->passwordBox(), Qt::Key_Return);
        // Refused, the prompt stays open for another try.
        if (w->isVisible())
            w->reject();
    });
    QVERIFY(p.windows.askPassword());
    QVERIFY(login.handled());
    // No message at all: the 16 characters were neither refused when set nor called wrong at the
    // prompt.
    QVERIFY(p.f.log.with("message:").isEmpty());
}

void TestOptionsAndPassword::topWindowMode()
{
    Program p;
    MainWindow &main = p.main;
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.runPanelCommand(MainWindow::PanelCommand::MakeTopWindow);
    QVERIFY(p.f.state->topWindowOn());
    QVERIFY(main.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(main.recentreTimer()->isActive());
    QCOMPARE(main.recentreTimer()->interval(), 30000);
    QVERIFY(main.noticeTimer()->isActive());
    // Worked out with the same function the mode uses, from the size of the screen the window is
    // on, so the test does not depend on the display it runs on.
    const QPoint centre = TopWindowMode::centre(main.screen()->geometry().size(), main.size());
    QCOMPARE(main.pos(), centre);

    // Dragged away, it comes back at the next tick.
    main.move(5, 5);
    // Fires the timer's signal by hand, which spares the test the wait of 30 seconds.
    QMetaObject::invokeMethod(main.recentreTimer(), "timeout");
    QCOMPARE(main.pos(), centre);
    // The line is emptied first, so the text found afterwards must have been put there by the
    // notice timer.
    p.f.state->infoLine->setText(QString());
    QMetaObject::invokeMethod(main.noticeTimer(), "timeout");
    QCOMPARE(main.infoLabel()->text().trimmed(), QString("Top Window is enabled."));

    // Locked: the other panel buttons open nothing.
    p.f.log.entries.clear();
    main.runPanelCommand(MainWindow::PanelCommand::SitterList);
    // The whole log is compared: the refusal sound is the only entry, so no window was opened.
    QCOMPARE(p.f.entries(), QStringList{"play:bink.wav"});

    // Moved off centre before the mode is switched off, to show that leaving it does not move the
    // window.
    main.move(60, 70);
    main.runPanelCommand(MainWindow::PanelCommand::MakeTopWindow);
    QVERIFY(!p.f.state->topWindowOn());
    QVERIFY(!(main.windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(!main.recentreTimer()->isActive());
    QVERIFY(!main.noticeTimer()->isActive());
    // Changing window flags hides a Qt widget until it is shown again, so a window that dropped
    // its on-top flag has to be checked for still being there.
    QVERIFY(main.isVisible());
    QCOMPARE(main.pos(), QPoint(60, 70));
}

void TestOptionsAndPassword::promptAboveTheTopWindow()
{
    Program p({"UsePassword"});
    QVERIFY(p.windows.password().storePassword("Sesame"));
    QVERIFY(QTest::qWaitForWindowExposed(&p.main));
    // The mode is switched on behind the password, like every press of the panel.
    ModalHandler<LoginWindow> first([](LoginWindow *w) {
        w->passwordBox()->setText("Sesame");
        w->okPressed();
    });
    p.main.runPanelCommand(MainWindow::PanelCommand::MakeTopWindow);
    QVERIFY(p.f.state->topWindowOn());
    QVERIFY(p.main.windowFlags() & Qt::WindowStaysOnTopHint);

    // Both start with the value that would fail, so a prompt that never came cannot pass.
    bool mainOnTop = true;
    bool promptOnTop = false;
    ModalHandler<LoginWindow> second([&](LoginWindow *w) {
        // Read while the prompt is open: main gives up its place on top only for that time and has
        // it back once the call returns.
        mainOnTop = p.main.windowFlags() & Qt::WindowStaysOnTopHint;
        promptOnTop = w->windowFlags() & Qt::WindowStaysOnTopHint;
        w->reject();
    });
    // Off centre on purpose, so the position check at the end proves that the window was centred
    // again after the cancelled prompt.
    p.main.move(3, 3);
    // Wrong (cancelled) here: the mode stays on, and the window is back on top and centred.
    p.main.runPanelCommand(MainWindow::PanelCommand::MakeTopWindow);
    QVERIFY(second.handled());
    QVERIFY(!mainOnTop);
    QVERIFY(promptOnTop);
    QVERIFY(p.f.state->topWindowOn());
    QVERIFY(p.main.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(p.main.pos(), TopWindowMode::centre(p.main.screen()->geometry().size(), p.main.size()));
}

QTEST_MAIN(TestOptionsAndPassword)
#include "tst_options_and_password.moc"
