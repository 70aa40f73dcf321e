#pragma once
#include "core/evening_statement.h"

#include <QByteArray>
#include <QString>

class QPagedPaintDevice;
class QWidget;

// Puts a sitter's statement of a year on paper: a title, a bar chart of the hours per month, the
// evenings as a table that breaks between rows only, and the totals. The same painting serves
// the PDF, the printer and the print preview.
namespace StatementPrinter {
void print(const EveningStatement &statement, QPagedPaintDevice *device);
// The statement as a PDF on A4, or Letter where the locale measures in inches.
QByteArray pdf(const EveningStatement &statement);
// Written whole or not at all: a failed write leaves any old file as it was.
bool writePdf(const EveningStatement &statement, const QString &path, QString *error = nullptr);
void preview(const EveningStatement &statement, QWidget *parent);
} // namespace StatementPrinter
