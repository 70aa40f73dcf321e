#include "windows/memo_box.h"

#include "records/fixed_field.h"
#include "windows/full_box_note.h"

#include <QTextCursor>

MemoBox::MemoBox(int maxBytes, QWidget *parent, int lineBreakBytes)
    : QPlainTextEdit(parent), m_maxBytes(maxBytes), m_lineBreakBytes(lineBreakBytes)
{
    // Tab moves on to the next box, as in the one-line boxes.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &MemoBox::holdToLimit);
}

void MemoBox::holdToLimit()
{
    if (m_trimming)
        return;
    // Characters the field cannot store go first, so that what is cut for length is only ever
    // the end of what the edit put in.
    const QStringList lacking = FixedField::lacking(toPlainText());
    if (!lacking.isEmpty()) {
        m_trimming = true;
        const QString text = toPlainText();
        QTextCursor c(document());
        c.joinPreviousEditBlock();
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            const bool low = text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate();
            const qsizetype from = low ? i - 1 : i;
            const QString character = text.mid(from, i - from + 1);
            if (lacking.contains(character)) {
                c.setPosition(int(from));
                c.setPosition(int(i + 1), QTextCursor::KeepAnchor);
                c.removeSelectedText();
            }
            i = from;
        }
        c.endEditBlock();
        m_trimming = false;
    }
    const QString after = toPlainText();
    const SetupWizard::Span cut = SetupWizard::overflow(m_before, after, m_maxBytes, m_lineBreakBytes);
    if (cut.count > 0) {
        m_trimming = true;
        QTextCursor c(document());
        c.setPosition(cut.from);
        c.setPosition(cut.from + cut.count, QTextCursor::KeepAnchor);
        // One undo step takes back the edit and its trimming together.
        c.joinPreviousEditBlock();
        c.removeSelectedText();
        c.endEditBlock();
        m_trimming = false;
    }
    m_before = toPlainText();
    // A line break cut for want of its second byte leaves the box full all the same.
    const bool full = cut.count > 0 || SetupWizard::storedLength(m_before, m_lineBreakBytes) >= m_maxBytes;
    if (!lacking.isEmpty())
        FullBoxNote::refused(this, lacking, m_before);
    FullBoxNote::show(this, m_maxBytes, full, cut.count > 0);
}
