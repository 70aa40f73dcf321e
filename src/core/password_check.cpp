/*
 * Compares typed text with the password file, which is read again at each attempt, and counts
 * wrong entries. A right entry does not reset the count.
 */
#include "core/password_check.h"

#include "records/damaged_file.h"

#include <QFileInfo>

bool PasswordCheck::isStored() const
{
    // Anything in the file's place counts: a damaged file must lock, not open, the windows.
    const QFileInfo info(m_path);
    return info.exists() || info.isSymLink();
}

FileDamage PasswordCheck::damage() const
{
    return DamagedFile::checkPasswordFile(m_path);
}

bool PasswordCheck::storePassword(const QString &newPassword, QString *why)
{
    const PasswordFile::Outcome out = PasswordFile::write(m_path, newPassword);
    if (!out.ok && why)
        *why = out.error;
    return out.ok;
}

bool PasswordCheck::typedPasswordMatches()
{
    bool found = false;
    if (!PasswordFile::read(m_path, m_record, &found).ok || !found)
        return false;
    return m_typed == PasswordFile::passwordOf(m_record);
}

PasswordCheck::Entry PasswordCheck::enter(const QString &typed)
{
    setTyped(typed);
    if (typedPasswordMatches())
        return Entry::Right;
    // Stops at the top of qint16, so the count cannot wrap and reach 3 again.
    if (m_wrongCount < 32767)
        ++m_wrongCount;
    // Only the third wrong entry closes the prompt; a fourth gives Wrong again.
    return m_wrongCount == 3 ? Entry::WrongClose : Entry::Wrong;
}
