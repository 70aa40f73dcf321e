/*
 * Checks what happens when a phone number is dialed or its picture is clicked. The fakes for
 * speech, prompts and dialer write to one shared log, so each test compares a single list and
 * thereby checks the order of calls across all three. dial() is tested with the dialer's result
 * codes, speakOrDialPhone() with the two settings that choose between reading out and dialing, and
 * numberText() for the field behind each entry.
 */
#include "core/phone_dialing.h"
#include "core/sound_services.h"
#include "fakes/recording_fakes.h"
#include "records/info_record.h"
#include "records/settings_store.h"

#include <QtTest>

class TestPhoneDialing : public QObject
{
    Q_OBJECT
private slots:
    void dialNumber_data();
    void dialNumber();
    void pictureClick_data();
    void pictureClick();
    void entriesReadTheirOwnFields();
};

namespace {
const QString kPickUp = QStringLiteral("speak:Please pick up the phone now!");
// Just the start of the message; the rows add the reason to it.
const QString kError = QStringLiteral("message:|Error dialing number : ");
const QString kLift = QStringLiteral("message:|Lift the receiver, then press OK");
} // namespace

void TestPhoneDialing::dialNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("hasDialer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("holdsLines"); // a modem: the line is held until hangUp()

    // Blanks around the number are cut before dialing, the one in the middle stays. Result 0 means
    // the dialer took the request.
    QTest::newRow("accepted, inner spaces kept")
        << "  555 0100  " << true << 0 << QStringList{"dial:555 0100", kPickUp} << false;
    // The order matters: the user is told to lift the receiver while the line is still held, and
    // hangUp comes after the prompt is answered. Hanging up first would drop the call.
    QTest::newRow("line held until the receiver is lifted")
        << "5550100" << true << 0 << QStringList{"dial:5550100", kPickUp, kLift, "hangUp"} << true;
    // After an error message the spoken request to pick up the phone still follows, as in the
    // other failing rows.
    QTest::newRow("no dialer application")
        << "5550100" << true << -2
        << QStringList{"dial:5550100",
                       kError + "No telephone dialing application is running and none could be started.", kPickUp}
        << false;
    QTest::newRow("dialer busy")
        << "5550100" << true << -3
        << QStringList{"dial:5550100", kError + "The telephone dialing device is busy with another dialing request.",
                       kPickUp}
        << false;
    QTest::newRow("refused as not valid")
        << "abc" << true << -4 << QStringList{"dial:abc", kError + "The phone number is not valid.", kPickUp} << false;
    // A code without a text of its own ends in the general message.
    QTest::newRow("unknown result") << "5550100" << true << -1
                                    << QStringList{"dial:5550100", kError + "Unknown error.", kPickUp} << false;
    // The fake would accept the call with 0, so the error has to come from a check made before the
    // dialer is asked.
    QTest::newRow("blank number never reaches the dialer")
        << "   " << true << 0 << QStringList{kError + "The phone number is not valid.", kPickUp} << false;
    // Having no dialer object gives the same message as result -2, and the log shows no dial
    // entry.
    QTest::newRow("dialer missing")
        << "5550100" << false << 0
        << QStringList{kError + "No telephone dialing application is running and none could be started.", kPickUp}
        << false;
}

void TestPhoneDialing::dialNumber()
{
    QFETCH(QString, number);
    QFETCH(bool, hasDialer);
    QFETCH(int, result);
    QFETCH(QStringList, expected);
    QFETCH(bool, holdsLines);

    CallLog log;
    FakeSpeech speech(log);
    FakePrompter prompter(log);
    FakeDialer dialer(log);
    dialer.result = result;
    dialer.holdsLines = holdsLines;
    SoundServices sound(&speech, nullptr, nullptr);
    InfoRecord info;
    SettingsFlags flags;
    // The dialer is passed as a pointer that may be null; dial() has to cope with that.
    PhoneDialing dialing(sound, hasDialer ? &dialer : nullptr, &prompter, info, flags);

    dialing.dial(number);

    QCOMPARE(log.entries, expected);
    // Whatever the result, no line may be left held when dial() returns.
    QVERIFY(!dialer.holdsLine());
    // Stays empty in the rows where the dialer is not reached, and then there are no arguments to
    // compare.
    if (!dialer.lastArgs.isEmpty())
        QCOMPARE(dialer.lastArgs, (QStringList{number.trimmed(), "Hushby", "Dialing", ""}));
}

void TestPhoneDialing::pictureClick_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("talkBack");
    QTest::addColumn<bool>("autoDial");
    QTest::addColumn<QStringList>("expected");

    // Entry 2 is the police number, the one field the test fills in. Entry 0 stays blank and
    // serves the rows about missing numbers.
    QTest::newRow("talk-back only") << 2 << true << false << QStringList{"speak:555 0100"};
    QTest::newRow("auto dial only") << 2 << false << true << QStringList{"dial:555 0100", kPickUp};
    QTest::newRow("both: read out, then dialed")
        << 2 << true << true << QStringList{"speak:555 0100", "dial:555 0100", kPickUp};
    QTest::newRow("neither") << 2 << false << false << QStringList{};
    // A blank entry is still spoken, as empty text, while dialing the same entry reports an
    // invalid number.
    QTest::newRow("blank entry read out") << 0 << true << false << QStringList{"speak:"};
    QTest::newRow("blank entry dialed") << 0 << false << true
                                        << QStringList{kError + "The phone number is not valid.", kPickUp};
    // Valid entries run from 0 to 9. Number 10 is passed over in silence, without speech, dialing
    // or an error message, even with both settings on.
    QTest::newRow("no such entry") << 10 << true << true << QStringList{};
}

void TestPhoneDialing::pictureClick()
{
    QFETCH(int, entry);
    QFETCH(bool, talkBack);
    QFETCH(bool, autoDial);
    QFETCH(QStringList, expected);

    CallLog log;
    FakeSpeech speech(log);
    FakePrompter prompter(log);
    FakeDialer dialer(log);
    SoundServices sound(&speech, nullptr, nullptr);
    InfoRecord info;
    info.setField(InfoRecord::PolicePhone, "555 0100");
    SettingsFlags flags;
    flags.TalkBack = talkBack;
    flags.AutoDial = autoDial;
    PhoneDialing dialing(sound, &dialer, &prompter, info, flags);

    dialing.speakOrDialPhone(entry);

    QCOMPARE(log.entries, expected);
}

void TestPhoneDialing::entriesReadTheirOwnFields()
{
    InfoRecord info;
    // The position in this list is the entry number, so the order is part of what is checked:
    // entry 0 reads WherePhone, entry 9 SchoolPhone.
    const QList<InfoRecord::InfoField> fields{
        InfoRecord::WherePhone,     InfoRecord::BackupPhone,        InfoRecord::PolicePhone, InfoRecord::HospitalPhone,
        InfoRecord::AmbulancePhone, InfoRecord::PoisonControlPhone, InfoRecord::FirePhone,   InfoRecord::DoctorPhone,
        InfoRecord::PharmacyPhone,  InfoRecord::SchoolPhone};
    // Each field gets a different last digit, 555 0100 up to 555 0109, so two swapped entries
    // cannot go unnoticed. The blanks around them have to be gone in the result.
    for (int k = 0; k < fields.size(); ++k)
        info.setField(fields[k], QStringLiteral(" 555 010%1 ").arg(k));
    SoundServices sound(nullptr, nullptr, nullptr);
    SettingsFlags flags;
    // Looking up a number has to work without speech, dialer or prompter, so none is supplied.
    PhoneDialing dialing(sound, nullptr, nullptr, info, flags);

    QStringList numbers;
    for (int k = 0; k < 10; ++k)
        numbers << dialing.numberText(k);
    QCOMPARE(numbers,
             (QStringList{"555 0100", "555 0101", "555 0102", "555 0103", "555 0104", "555 0105", "555 0106",
                          "555 0107", "555 0108", "555 0109"}));
}

QTEST_GUILESS_MAIN(TestPhoneDialing)
#include "tst_phone_dialing.moc"
