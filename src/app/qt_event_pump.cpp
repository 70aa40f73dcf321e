/*
 * Runs the Qt events already waiting, then returns to the caller.
 */
#include "app/qt_event_pump.h"

#include <QCoreApplication>

void QtEventPump::handlePendingEvents()
{
    QCoreApplication::processEvents();
}
