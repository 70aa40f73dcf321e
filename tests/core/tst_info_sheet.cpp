/*
 * Checks how an information record and the family settings turn into the sheet that gets printed:
 * groups with a title, each holding rows of label, text and a phone flag, under a header with
 * title, date and home phone. The first test gives each field its own text and looks for it on the
 * sheet, so a lost, doubled or misplaced field shows up. The others cover the header, the yes/no
 * field and the clean-up of stored text by readableFieldText().
 */
#include "core/field_text.h"
#include "core/info_sheet.h"

#include <QTest>

class TestInfoSheet : public QObject
{
    Q_OBJECT
private slots:
    void everyFieldOnceUnderItsPage();
    void headerFromTheFamily_data();
    void headerFromTheFamily();
    void friendsAllowedReadsAsOnScreen_data();
    void friendsAllowedReadsAsOnScreen();
    void storedTextAsOnPaper_data();
    void storedTextAsOnPaper();
};

namespace {
// Gives a text that belongs to one field alone, such as v7x for field 7, so a printed row can be
// traced back to its field.
QString marker(int field)
{
    return QStringLiteral("v%1x").arg(field);
}
} // namespace

void TestInfoSheet::everyFieldOnceUnderItsPage()
{
    InfoRecord record;
    // Field numbers start at 1 and FieldCount is itself a valid field, hence the <=.
    // FriendsAllowed is left out because its row reads Yes or No and could not carry a marker.
    for (int f = 1; f <= InfoRecord::FieldCount; ++f)
        if (f != InfoRecord::FriendsAllowed)
            record.setField(f, marker(f));
    record.setStored(InfoRecord::FriendsAllowed, "Yes");
    SettingsFlags family;
    family.HomePhone = "555-0100";
    const InfoSheet sheet = InfoSheet::from(record, family, QDate(2024, 5, 1));

    QStringList titles;
    // Keeps one page per text, the last one seen. That is enough because the count in seen shows
    // separately whether a text came up twice.
    QMap<QString, QString> pageOf; // text -> page title
    QMap<QString, int> seen;
    for (const auto &group : sheet.groups) {
        titles << group.title;
        for (const auto &row : group.rows) {
            QVERIFY2(!row.label.isEmpty(), qPrintable(group.title));
            ++seen[row.text];
            pageOf[row.text] = group.title;
        }
    }
    // Pins the order of the pages as well as their names.
    QCOMPARE(titles, QStringList({"Where?", "Emergency", "Medical", "Schedule", "My Kids", "Meals", "Allowed"}));
    for (int f = 1; f <= InfoRecord::FieldCount; ++f) {
        if (f == InfoRecord::FriendsAllowed)
            continue;
        // A count of 0 means the field is missing from the sheet, 2 that it is printed twice.
        QVERIFY2(seen.value(marker(f)) == 1, qPrintable(marker(f)));
    }
    QCOMPARE(seen.value("Yes"), 1);
    // The home phone comes from the family settings, not from the record, yet it has a row among
    // the groups too.
    QCOMPARE(seen.value("555-0100"), 1);
    QCOMPARE(pageOf.value(marker(InfoRecord::PoisonControlPhone)), QString("Emergency"));
    QCOMPARE(pageOf.value(marker(InfoRecord::SchoolPhone)), QString("My Kids"));
    QCOMPARE(pageOf.value(marker(InfoRecord::BloodType)), QString("Medical"));
    QCOMPARE(pageOf.value(marker(InfoRecord::NotAllowedTo)), QString("Allowed"));

    // Phone numbers, and only those, are printed large.
    for (const auto &group : sheet.groups)
        for (const auto &row : group.rows) {
            // Tells from the label whether a row holds a number. The whole Emergency page does,
            // and so do a few rows whose labels lack the word Phone. A new phone row with another
            // kind of label has to be added here.
            const bool number = row.label.contains("Phone") || group.title == "Emergency"
                || row.label.startsWith("If I can't") || row.label == "Doctor:" || row.label == "Pharmacy:";
            // Compared for equality, so plain text marked as a phone fails just as a phone left
            // unmarked does.
            QVERIFY2(row.phone == number, qPrintable(row.label));
        }
}

void TestInfoSheet::headerFromTheFamily_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("named") << " Smith "
                           << "Smith Family";
    // Without a name the title falls back to a general one instead of reading " Family".
    QTest::newRow("no name yet") << ""
                                 << "Today's Information";
}

void TestInfoSheet::headerFromTheFamily()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    SettingsFlags family;
    family.FamilyName = name;
    family.HomePhone = " 555-0199 ";
    const QDate day(2024, 5, 1);
    const InfoSheet sheet = InfoSheet::from(InfoRecord(), family, day);
    QCOMPARE(sheet.title, title);
    QCOMPARE(sheet.homePhone, QString("555-0199"));
    // Formats the expected date with the system locale, so the test holds on a machine with any
    // language setting.
    QCOMPARE(sheet.date, QLocale::system().toString(day, QLocale::LongFormat));
}

void TestInfoSheet::friendsAllowedReadsAsOnScreen_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("printed");
    QTest::newRow("yes") << "Yes"
                         << "Yes";
    QTest::newRow("no") << "No "
                        << "No";
    // An empty field prints as No, so the paper never leaves the question open.
    QTest::newRow("never chosen") << ""
                                  << "No";
}

void TestInfoSheet::friendsAllowedReadsAsOnScreen()
{
    QFETCH(QString, stored);
    QFETCH(QString, printed);
    InfoRecord record;
    record.setStored(InfoRecord::FriendsAllowed, stored);
    const InfoSheet sheet = InfoSheet::from(record, SettingsFlags(), QDate(2024, 5, 1));
    // Relies on the row being the first of the last group; moving it or adding a page behind
    // "Allowed" breaks this test.
    QCOMPARE(sheet.groups.last().rows.first().label, QString("Friends Allowed Over:"));
    QCOMPARE(sheet.groups.last().rows.first().text, printed);
}

void TestInfoSheet::storedTextAsOnPaper_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("paper");
    QTest::newRow("blank filling") << "Pizza     "
                                   << "Pizza";
    // CRLF has to become one line break, not two, and a lone CR counts as a break as well.
    QTest::newRow("typed lines") << "one\r\ntwo\rthree   "
                                 << "one\ntwo\nthree";
    // Blanks go from the end alone, so trimming both sides would lose the indent.
    QTest::newRow("leading blanks kept") << "  indented"
                                         << "  indented";
    QTest::newRow("all blank") << "      "
                               << "";
    QTest::newRow("trailing tab and line break") << "Pizza\t\r\n"
                                                 << "Pizza";
    // NUL is dropped, the control characters 0x07 and 0x85 become replacement characters, and the
    // tab stays. The text is joined from pieces because a NUL inside a plain literal would end the
    // string there.
    QTest::newRow("bytes that are no character")
        << QString("A") + QChar(0) + "B" + QChar(0x07) + "C" + QChar(0x85) + "\tD"
        << QString("AB") + QChar(QChar::ReplacementCharacter) + "C" + QChar(QChar::ReplacementCharacter) + "\tD";
}

void TestInfoSheet::storedTextAsOnPaper()
{
    QFETCH(QString, stored);
    QFETCH(QString, paper);
    QCOMPARE(readableFieldText(stored), paper);
}

// Runs with a core application and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestInfoSheet)
#include "tst_info_sheet.moc"
