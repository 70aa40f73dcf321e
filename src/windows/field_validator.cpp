#include "windows/field_validator.h"

#include "records/fixed_field.h"
#include "windows/full_box_note.h"

#include <QLineEdit>

FieldValidator::FieldValidator(int width, QLineEdit *box, bool describe)
    : QValidator(box), m_width(width), m_box(box), m_describe(describe)
{
}

QValidator::State FieldValidator::validate(QString &input, int &pos) const
{
    const QStringList lacking = FixedField::lacking(input);
    if (!lacking.isEmpty())
        input = FixedField::withoutLacking(input, &pos);
    // The box has no length cap of its own: one would cut a paste before the characters it
    // cannot store were taken out, and lose that many of the rest.
    const int excess = int(input.size()) - m_width;
    if (excess > 0) {
        const int from = qMax(0, pos - excess);
        input.remove(from, pos - from);
        pos = from;
        if (input.size() > m_width)
            input.truncate(m_width);
    }
    if (!lacking.isEmpty())
        FullBoxNote::refused(m_box, lacking, input, m_describe);
    return Acceptable;
}
