/*
 * Builds the sheet by walking a fixed table of pages and labelled lines and looking up the text
 * for each line. from() copies the table's order into groups and rows, so the table alone decides
 * which rows appear and where. A line's text comes from the settings, from a Yes or No choice, or
 * from the record by way of readableFieldText().
 */
#include "core/info_sheet.h"

#include "core/contact_card.h"
#include "core/field_text.h"

#include <QLocale>

namespace {
// The table fills these members by position, so their order has to match its braces.
struct Line {
    const char *label;
    int field; // 0: the home phone from the settings
    bool phone;
};

struct Page {
    const char *title;
    QVector<Line> lines;
};

// The pages and labels of the main window, in the same order.
const QVector<Page> &pages()
{
    using R = InfoRecord;
    // Built on the first call and shared afterwards. Titles and labels are later read as Latin-1,
    // so a character outside ASCII typed here in UTF-8 would print wrongly.
    static const QVector<Page> all = {
        {"Where?",
         {{"We are at:", R::WeAreAt, false},
          {"From:", R::FromTime, false},
          {"To:", R::ToTime, false},
          {"Phone:", R::WherePhone, true},
          {"Address:", R::WhereAddress, false},
          {"If I can't be reached, call:", R::BackupPhone, true},
          {"Relation:", R::BackupRelation, false},
          {"Our Address:", R::HomeAddress, false},
          {"Our Phone:", 0, true}}},
        {"Emergency",
         {{"Police:", R::PolicePhone, true},
          {"Hospital:", R::HospitalPhone, true},
          {"Ambulance:", R::AmbulancePhone, true},
          {"Poison Control:", R::PoisonControlPhone, true},
          {"Fire:", R::FirePhone, true}}},
        {"Medical",
         {{"Doctor:", R::DoctorPhone, true},
          {"Medical Notes:", R::MedicalNotes, false},
          {"Medications and Dose:", R::Medications, false},
          {"Allergies:", R::Allergies, false},
          {"Blood Type:", R::BloodType, false},
          {"Pharmacy:", R::PharmacyPhone, true},
          {"Insurance Provider:", R::InsuranceProvider, false},
          {"Policy Number:", R::PolicyNumber, false}}},
        {"Schedule",
         {{"Homework:", R::Homework, false},
          {"Acceptable TV Program Viewing:", R::TvViewing, false},
          {"Chores:", R::Chores, false},
          {"Bedtime:", R::Bedtime, false}}},
        {"My Kids",
         {{"My Childrens Names & Ages:", R::ChildrenNamesAges, false},
          {"My Childrens Hobbies:", R::ChildrenHobbies, false},
          {"My Childrens Schools:", R::ChildrenSchools, false},
          {"School Phone:", R::SchoolPhone, true},
          {"Special Instructions:", R::SpecialInstructions, false}}},
        {"Meals",
         {{"What's For Breakfast:", R::Breakfast, false},
          {"What's For Lunch:", R::Lunch, false},
          {"What's For Dinner:", R::Dinner, false},
          {"How To Prepare:", R::HowToPrepare, false},
          {"Snacks Allowed:", R::SnacksAllowed, false}}},
        {"Allowed",
         {{"Friends Allowed Over:", R::FriendsAllowed, false},
          {"Friends:", R::FriendsNames, false},
          {"My Children Are Allowed To:", R::AllowedTo, false},
          {"My Children Are NOT Allowed To:", R::NotAllowedTo, false}}},
    };
    return all;
}
} // namespace

InfoSheet InfoSheet::from(const InfoRecord &record, const SettingsFlags &family, const QDate &date)
{
    InfoSheet sheet;
    // "Smith" gives "Smith Family"; a name of blanks only counts as none and gets the general
    // title.
    const QString name = family.FamilyName.trimmed();
    sheet.title = name.isEmpty() ? QStringLiteral("Today's Information") : name + " Family";
    sheet.date = QLocale::system().toString(date, QLocale::LongFormat);
    // Set before the loop, because the "Our Phone:" row copies it.
    sheet.homePhone = family.HomePhone.trimmed();
    for (const Page &page : pages()) {
        Group group{QString::fromLatin1(page.title), {}};
        for (const Line &line : page.lines) {
            QString text;
            // Zero is tested first, so it never reaches the record as a field number. The "Yes"
            // comparison is case-sensitive: "yes" or a blank field prints "No".
            if (line.field == 0)
                text = sheet.homePhone;
            else if (line.field == InfoRecord::FriendsAllowed)
                // As on the screen: anything but "Yes" reads as no.
                text = record.trimmed(line.field) == QLatin1String("Yes") ? "Yes" : "No";
            else
                text = readableFieldText(record.field(line.field));
            // Added even when the text is empty, so the label still appears and the set of rows is
            // the same for every record.
            group.rows.append({QString::fromLatin1(line.label), text, line.phone});
        }
        sheet.groups.append(group);
    }
    // Made from the record and settings directly, not from the rows above, so a change to the
    // table does not alter the card.
    sheet.contactCard = ContactCard::fromInfo(record, family);
    return sheet;
}
