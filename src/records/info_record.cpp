/*
 * Holds one record in memory and converts it to and from its 5912-byte block. The kFields table
 * gives the widths and the offsets are summed from it at compile time, so both directions share
 * one layout. Text set by callers passes through storable(), which makes it exactly as wide as its
 * place on disk. toBytes() and fromBytes() then only move fields to and from their offsets.
 */
#include "records/info_record.h"

#include "records/fixed_field.h"

#include <QtEndian>
#include <array>

namespace {

struct FieldDef {
    const char *name;
    int width;
};

// The row index is the InfoField number, with row 0 for the record number. Row order is also the
// order on disk, so it must stay in step with the enum.
constexpr std::array<FieldDef, InfoRecord::FieldCount + 1> kFields = {{
    {"RecordNo", 2},
    {"WeAreAt", 255},
    {"WherePhone", 14},
    {"FromTime", 8},
    {"ToTime", 8},
    {"WhereAddress", 255},
    {"BackupPhone", 14},
    {"BackupRelation", 55},
    {"HomeAddress", 255},
    {"PolicePhone", 14},
    {"HospitalPhone", 14},
    {"AmbulancePhone", 14},
    {"PoisonControlPhone", 14},
    {"FirePhone", 14},
    {"DoctorPhone", 14},
    {"MedicalNotes", 255},
    {"Medications", 225},
    {"Allergies", 255},
    {"BloodType", 24},
    {"PharmacyPhone", 14},
    {"InsuranceProvider", 125},
    {"PolicyNumber", 24},
    {"Homework", 225},
    {"TvViewing", 255},
    {"Chores", 255},
    {"Bedtime", 8},
    {"ChildrenNamesAges", 255},
    {"ChildrenHobbies", 255},
    {"ChildrenSchools", 255},
    {"SchoolPhone", 14},
    {"SpecialInstructions", 255},
    {"Breakfast", 255},
    {"Lunch", 255},
    {"Dinner", 255},
    {"HowToPrepare", 555},
    {"SnacksAllowed", 255},
    {"FriendsNames", 175},
    {"AllowedTo", 255},
    {"NotAllowedTo", 255},
    {"FriendsAllowed", 3},
}};

constexpr std::array<int, InfoRecord::FieldCount + 2> offsets()
{
    std::array<int, InfoRecord::FieldCount + 2> o{};
    // Each offset is the one before plus that row's width: field 1 starts at 2, field 2 at 2 + 255
    // = 257. The extra last entry is the total length.
    for (int f = 1; f <= InfoRecord::FieldCount + 1; ++f)
        o[f] = o[f - 1] + kFields[f - 1].width;
    return o;
}

constexpr auto kOffsets = offsets();
static_assert(kOffsets[InfoRecord::FieldCount + 1] == InfoRecord::RecordLength, "fields must fill the record");

bool valid(int f)
{
    return f >= 1 && f <= InfoRecord::FieldCount;
}

// Keeps the in-memory text to what the file can hold, so a save and reload changes nothing.
QString storable(const QString &fitted, int width)
{
    // A surrogate pair comes back as a single '?', so the result has exactly width UTF-16 units.
    return FixedField::decode(FixedField::encode(fitted, width));
}

} // namespace

InfoRecord::InfoRecord() : m_fields(FieldCount + 1)
{
    for (int f = 1; f <= FieldCount; ++f)
        m_fields[f] = QString(width(f), QLatin1Char(' '));
}

int InfoRecord::width(int field)
{
    return valid(field) ? kFields[field].width : 0;
}

int InfoRecord::offset(int field)
{
    return valid(field) ? kOffsets[field] : 0;
}

QString InfoRecord::name(int field)
{
    return valid(field) ? QString::fromLatin1(kFields[field].name) : QString();
}

QString InfoRecord::field(int f) const
{
    return valid(f) ? m_fields[f] : QString();
}

void InfoRecord::setField(int f, const QString &text)
{
    if (valid(f))
        m_fields[f] = storable(FixedField::fit(text, width(f)), width(f));
}

void InfoRecord::setStored(int f, const QString &text)
{
    if (valid(f))
        m_fields[f] = storable(FixedField::pad(text, width(f)), width(f));
}

QString InfoRecord::trimmed(int f) const
{
    return valid(f) ? FixedField::trimBlanks(m_fields[f]) : QString();
}

QByteArray InfoRecord::toBytes() const
{
    QByteArray out(RecordLength, ' ');
    qToLittleEndian<qint16>(RecordNo, out.data());
    for (int f = 1; f <= FieldCount; ++f) {
        // encode() returns exactly width(f) bytes, so the copy cannot run into the next field.
        const QByteArray bytes = FixedField::encode(m_fields[f], width(f));
        std::copy(bytes.cbegin(), bytes.cend(), out.begin() + offset(f));
    }
    return out;
}

InfoRecord InfoRecord::fromBytes(const QByteArray &bytes, bool *ok)
{
    InfoRecord rec;
    if (ok)
        *ok = bytes.size() == RecordLength;
    if (bytes.size() != RecordLength)
        return rec;
    rec.RecordNo = qFromLittleEndian<qint16>(bytes.constData());
    // Decoded text already has the right width, so it skips storable(). Zero bytes become U+0000
    // rather than blanks, and trimmed() leaves them in.
    for (int f = 1; f <= FieldCount; ++f)
        rec.m_fields[f] = FixedField::decode(bytes.mid(offset(f), width(f)));
    return rec;
}
