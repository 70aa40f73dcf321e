#pragma once
// Prints from an open print preview with the keyboard alone, the way a person without a mouse
// would: Ctrl+P, or Tab round to Print and press it. The print dialog is answered with a PDF file.
#include "support/modal_handler.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTest>
#include <QToolButton>
#include <functional>

struct PreviewKeysOutcome {
    bool printAsked = false;
    bool previewClosed = false; // by the print, not by the test
    qint64 pdfSize = 0;
    QSize size; // as it opened
    QString problem;
};

// `how`: "Ctrl+P", or the key that presses Print once Tab has reached it: "Enter", "keypad Enter",
// "Space".
inline PreviewKeysOutcome printPreviewByKeys(const std::function<void()> &openPreview, const QString &how,
                                            const QString &pdf)
{
    PreviewKeysOutcome out;
    ModalHandler<QPrintDialog> printDialog([&](QPrintDialog *d) {
        out.printAsked = true;
        d->printer()->setOutputFormat(QPrinter::PdfFormat);
        d->printer()->setOutputFileName(pdf);
        // Accepted as it stands: the dialog's own fields would name a printer of the machine.
        d->QDialog::accept();
    });
    ModalHandler<QPrintPreviewDialog> preview([&](QPrintPreviewDialog *d) {
        if (!QTest::qWaitForWindowActive(d))
            out.problem = "the preview did not become active";
        out.size = d->size();
        auto focus = [d] { return QApplication::focusWidget() ? QApplication::focusWidget() : d; };
        if (how == "Ctrl+P") {
            QTest::keyClick(focus(), Qt::Key_P, Qt::ControlModifier);
        } else {
            auto *print = d->findChild<QToolButton *>("PreviewPrint");
            for (int i = 0; i < 30 && focus() != print; ++i)
                QTest::keyClick(focus(), Qt::Key_Tab);
            if (!print || focus() != print) {
                out.problem = "Tab never reached Print";
            } else if (how == "Space") {
                QTest::keyClick(print, Qt::Key_Space);
            } else {
                QTest::keyClick(print, how == "Enter" ? Qt::Key_Return : Qt::Key_Enter,
                                how == "Enter" ? Qt::NoModifier : Qt::KeypadModifier);
            }
        }
        out.previewClosed = !d->isVisible();
        if (d->isVisible())
            d->reject();
    });
    openPreview();
    out.pdfSize = QFileInfo(pdf).size();
    if (!preview.handled())
        out.problem = "no preview";
    return out;
}

inline void previewKeysData()
{
    QTest::addColumn<QString>("how");
    for (const char *how : {"Ctrl+P", "Enter", "keypad Enter", "Space"})
        QTest::newRow(how) << QString::fromLatin1(how);
}
