#pragma once
#include <QValidator>

class QLineEdit;

// Keeps a one-line box to what its fixed-width field stores, typed, pasted or set from outside
// alike: characters the field's code page lacks are left out and named at the box, and the text
// is held to `width` characters, the end of what the edit put in giving way.
class FieldValidator : public QValidator
{
    Q_OBJECT
public:
    // `describe`: the refused characters are also named in the box's tooltip and description
    // (boxes whose description says something else leave it out).
    FieldValidator(int width, QLineEdit *box, bool describe = true);
    State validate(QString &input, int &pos) const override;
    int width() const { return m_width; }

private:
    int m_width;
    QLineEdit *m_box;
    bool m_describe;
};
