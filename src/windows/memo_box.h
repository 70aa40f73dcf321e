#pragma once
#include "core/setup_wizard.h"

#include <QPlainTextEdit>

// A multi-line entry box that holds no more than its field stores, a line break counting as
// the bytes the file keeps for it. Typing, pasting and dropping are held to the limit alike:
// the part of an edit that does not fit is dropped.
class MemoBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit MemoBox(int maxBytes, QWidget *parent = nullptr, int lineBreakBytes = SetupWizard::CrLf);
    int maxBytes() const { return m_maxBytes; }

private:
    void holdToLimit();

    int m_maxBytes;
    int m_lineBreakBytes;
    QString m_before;
    bool m_trimming = false;
};
