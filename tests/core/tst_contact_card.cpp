/*
 * Checks the text of the contact card made from the day's phone numbers, and that the info sheet
 * carries the same card. Numbers come from two places, the InfoRecord and, for the home phone and
 * family name, the settings flags, so the tests fill both. Expected cards are written out in full,
 * line ends included, because order, numbering and escaping all matter. Folding of long lines has
 * a test of its own that measures bytes.
 */
#include "core/contact_card.h"
#include "core/info_sheet.h"

#include <QTest>

using Fields = QMap<int, QString>;
// Lets the map be a test data column. The alias is needed because the comma in QMap<int, QString>
// would make the macro see two arguments.
Q_DECLARE_METATYPE(Fields)

class TestContactCard : public QObject
{
    Q_OBJECT
private slots:
    void card_data();
    void card();
    void longLinesAreFolded();
    void theSheetCarriesTheCard();
};

namespace {
InfoRecord recordWith(const Fields &fields)
{
    InfoRecord record;
    // The map is walked in key order, so the order in which a row lists its fields has no effect.
    // Fields not listed stay as a new record has them.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        record.setField(it.key(), it.value());
    return record;
}

const QString kHead = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
} // namespace

void TestContactCard::card_data()
{
    using R = InfoRecord;
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QString>("familyName");
    QTest::addColumn<QString>("homePhone");
    QTest::addColumn<QString>("expected");

    // Ambulance and pharmacy are filled in but must not appear on the card. The home number is
    // marked HOME and the doctor's WORK; the others are plain VOICE.
    QTest::newRow("every number, in the order a sitter looks for them")
        << Fields{{R::WherePhone, "555-0101"},         {R::BackupPhone, "555-0102"},
                  {R::BackupRelation, "Grandma"},      {R::PolicePhone, "911"},
                  {R::FirePhone, "555-0104"},          {R::DoctorPhone, "555-0105"},
                  {R::PoisonControlPhone, "555-0106"}, {R::HospitalPhone, "555-0107"},
                  {R::AmbulancePhone, "555-0199"},     {R::PharmacyPhone, "555-0198"}}
        << "Smith"
        << "555-0100"
        << kHead
            + "N:The Hushby: Smith Family;;;;\r\nFN:The Hushby: Smith Family\r\n"
              "item1.TEL;TYPE=VOICE:555-0101\r\nitem1.X-ABLabel:Parents\r\n"
              "item2.TEL;TYPE=VOICE:555-0102\r\nitem2.X-ABLabel:Backup (Grandma)\r\n"
              "item3.TEL;TYPE=HOME,VOICE:555-0100\r\nitem3.X-ABLabel:Home\r\n"
              "item4.TEL;TYPE=VOICE:911\r\nitem4.X-ABLabel:Police\r\n"
              "item5.TEL;TYPE=VOICE:555-0104\r\nitem5.X-ABLabel:Fire\r\n"
              "item6.TEL;TYPE=WORK,VOICE:555-0105\r\nitem6.X-ABLabel:Doctor\r\n"
              "item7.TEL;TYPE=VOICE:555-0106\r\nitem7.X-ABLabel:Poison Control\r\n"
              "item8.TEL;TYPE=VOICE:555-0107\r\nitem8.X-ABLabel:Hospital\r\n"
              "END:VCARD\r\n";
    // Blanks around a number are cut off, and a number of blanks only counts as none. A relation
    // without a backup phone adds no line, so Police becomes item1. Without a family name the
    // title falls back to "Today's numbers".
    QTest::newRow("only the numbers given, items counted without gaps")
        << Fields{{R::PolicePhone, " 911 "}, {R::HospitalPhone, "   "}, {R::BackupRelation, "Aunt"}} << ""
        << ""
        << kHead
            + "N:The Hushby: Today's numbers;;;;\r\nFN:The Hushby: Today's numbers\r\n"
              "item1.TEL;TYPE=VOICE:911\r\nitem1.X-ABLabel:Police\r\nEND:VCARD\r\n";
    QTest::newRow("home phone alone still makes a card") << Fields{} << "Lee"
                                                         << "555-0100"
                                                         << kHead
            + "N:The Hushby: Lee Family;;;;\r\nFN:The Hushby: Lee Family\r\n"
              "item1.TEL;TYPE=HOME,VOICE:555-0100\r\nitem1.X-ABLabel:Home\r\nEND:VCARD\r\n";
    // Semicolon, comma and backslash each get a backslash in front, and the CR and LF in the name
    // together become one \n. Backslashes are doubled once more here because these are C++
    // strings.
    QTest::newRow("special characters escaped")
        << Fields{{R::WherePhone, "555-0100,,12"}, {R::BackupPhone, "555;0102"}, {R::BackupRelation, "Ann, Bo\\Cy"}}
        << "O;Brien\r\nJr"
        << ""
        << kHead
            + "N:The Hushby: O\\;Brien\\nJr Family;;;;\r\nFN:The Hushby: O\\;Brien\\nJr Family\r\n"
              "item1.TEL;TYPE=VOICE:555-0100\\,\\,12\r\nitem1.X-ABLabel:Parents\r\n"
              "item2.TEL;TYPE=VOICE:555\\;0102\r\nitem2.X-ABLabel:Backup (Ann\\, Bo\\\\Cy)\r\n"
              "END:VCARD\r\n";
    // A home phone of two blanks is no number, and the ambulance and school phones do not count
    // because the card does not list them.
    QTest::newRow("no number: no card, whatever else is filled") << Fields{{R::WeAreAt, "Theatre"},
                                                                           {R::BackupRelation, "Grandma"},
                                                                           {R::AmbulancePhone, "555-0199"},
                                                                           {R::SchoolPhone, "555-0198"}}
                                                                 << "Smith"
                                                                 << "  " << QString();
}

void TestContactCard::card()
{
    QFETCH(Fields, fields);
    QFETCH(QString, familyName);
    QFETCH(QString, homePhone);
    QFETCH(QString, expected);
    SettingsFlags family;
    family.FamilyName = familyName;
    family.HomePhone = homePhone;
    QCOMPARE(ContactCard::fromInfo(recordWith(fields), family), expected);
}

void TestContactCard::longLinesAreFolded()
{
    // 55 characters of relation, two bytes each where it counts.
    const QString relation = QString("Großmütter ").repeated(5);
    // The relation makes a label line of 24 + 64 + 1 = 89 bytes. The name makes an FN line of 15 +
    // 80 + 7 = 102 bytes but only 62 characters, so folding that counted characters would leave it
    // too long.
    SettingsFlags family;
    family.FamilyName = QString(40, QChar(0x00E9)); // é, two bytes in UTF-8
    const QString card = ContactCard::fromInfo(
        recordWith({{InfoRecord::BackupPhone, "555-0102"}, {InfoRecord::BackupRelation, relation}}), family);
    const QByteArray bytes = card.toUtf8();
    for (const QByteArray &line : bytes.split('\n')) {
        QVERIFY2(line.size() <= 76, line.constData()); // 75 octets and the CR
        // Half a UTF-8 character would be decoded to a replacement character, and encoding that
        // again gives other bytes than the line had.
        QVERIFY(QString::fromUtf8(line).toUtf8() == line); // no character cut in two
    }
    QString unfolded = card;
    // A fold is a line end followed by one blank. Taking both out must give back the full lines,
    // without a character lost or added at the joins.
    unfolded.replace("\r\n ", "");
    QVERIFY(unfolded.contains("\r\nitem1.X-ABLabel:Backup (" + relation.simplified() + ")\r\n"));
    QVERIFY(unfolded.contains("\r\nFN:The Hushby: " + family.FamilyName + " Family\r\n"));
}

void TestContactCard::theSheetCarriesTheCard()
{
    SettingsFlags family;
    InfoRecord record;
    // A record without numbers gives a sheet with an empty card. One fire number is then enough to
    // make a card, which must equal the one ContactCard builds directly.
    QVERIFY(InfoSheet::from(record, family, QDate(2024, 5, 1)).contactCard.isEmpty());
    record.setField(InfoRecord::FirePhone, "555-0104");
    QCOMPARE(InfoSheet::from(record, family, QDate(2024, 5, 1)).contactCard, ContactCard::fromInfo(record, family));
}

QTEST_APPLESS_MAIN(TestContactCard)
#include "tst_contact_card.moc"
