#pragma once
#include "records/info_record.h"
#include "records/settings_store.h"

#include <QString>

// The numbers a sitter needs, as a contact card (vCard 3.0) a phone's camera can take from the
// printed sheet's code.
namespace ContactCard {

// The card, lines ended by CR LF, or empty when there is no number to put on it. Each number is
// a TEL grouped with an X-ABLabel ("Police", "Parents", ...): vCard 3.0 has no label of its own on
// TEL, and phone contact apps show this one.
QString fromInfo(const InfoRecord &record, const SettingsFlags &family);

// A text value with the characters vCard gives a meaning escaped: "\" "," ";" and line breaks.
QString escaped(const QString &text);

} // namespace ContactCard
