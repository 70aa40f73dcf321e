#pragma once
#include "records/damaged_file.h"
#include "records/fixed_field.h"
#include "records/password_file.h"

#include <QByteArray>
#include <QString>

// The stored password and the prompt's bookkeeping for one run: what was typed last, and the
// wrong entries counted over the whole run.
class PasswordCheck
{
public:
    explicit PasswordCheck(QString path) : m_path(std::move(path)) { }

    enum class Entry {
        Right,
        Wrong, // the prompt stays open
        WrongClose, // the third wrong entry of the run: the prompt closes
    };

    // True once anything is in the password file's place; without it the protected actions are
    // not locked.
    bool isStored() const;
    // What is wrong with the file, when it cannot be read or holds no whole record; the protected
    // actions then stay locked.
    FileDamage damage() const;
    // A whole, readable record is stored: switching the password on will not lock anyone out.
    bool isUsable() const { return isStored() && !damage().damaged(); }

    // Stores the new password (trimmed, cut to 14). On failure `why` says what went wrong.
    bool storePassword(const QString &newPassword, QString *why = nullptr);
    // Compares typedPassword with the stored one; false when the file holds no readable record.
    bool typedPasswordMatches();

    // Every protected action starts from an empty entry, so cancelling passes only an empty password.
    void clearTyped() { m_typed.clear(); }
    void setTyped(const QString &typed) { m_typed = FixedField::trimBlanks(typed); }
    const QString &typedPassword() const { return m_typed; }

    // OK at the prompt.
    Entry enter(const QString &typed);
    int wrongCount() const { return m_wrongCount; }

    const QString &path() const { return m_path; }

private:
    QString m_path;
    QString m_typed;
    // Zero bytes until a record is read: no typed text equals them.
    QByteArray m_record = QByteArray(PasswordFile::RecordLength, '\0');
    qint16 m_wrongCount = 0;
};
