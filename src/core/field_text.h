#pragma once
#include <QString>

// A stored field as a person reads it, on the screen and on paper alike: the file's line breaks
// become line breaks, the blank filling up to the field's width is dropped, and bytes that are no
// character (a file edited by hand) show as nothing (NUL) or as the replacement character rather
// than as boxes that differ from face to face.
QString readableFieldText(const QString &stored);
