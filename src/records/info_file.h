#pragma once
#include "records/info_record.h"

#include <QString>

// Today's information file: fixed-length records numbered from 1, record n at (n - 1) * 5912.
class InfoFile
{
public:
    enum class ReadResult { Ok, NoRecord, Damaged, Error };

    // Ok: `out` holds the record. NoRecord: the file is missing, or a record past the first lies
    // beyond its end; `out` becomes an all-blank record. Damaged: the file is empty or ends inside
    // the record; `out` holds the fields still whole, blanks for the rest, and `error` says what
    // is wrong. Error: the file cannot be opened or read; `out` is left unchanged. Reading never
    // changes the file.
    static ReadResult read(const QString &path, int recordNo, InfoRecord &out, QString *error = nullptr);
    // The record made of the fields that lie whole within `part`, the start of a record.
    static InfoRecord wholeFieldsOf(const QByteArray &part);

    // Writes `rec` as record `recordNo`, keeping every other byte of the file. The new contents go
    // to a temporary file that replaces the old one in one rename, so a failed save leaves the old
    // file whole. A file that cannot be opened for writing is not replaced.
    static bool write(const QString &path, int recordNo, const InfoRecord &rec, QString *error = nullptr);
};
