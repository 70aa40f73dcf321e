#pragma once

class QPrintPreviewDialog;
class QToolButton;

// The print preview by keyboard: its Print button joins the Tab order and takes Enter, and
// Ctrl+P prints from anywhere in the preview, as it does from the window that opened it.
namespace PrintPreviewKeys {
// Returns the Print button (null if the preview has none).
QToolButton *prepare(QPrintPreviewDialog &dialog);
} // namespace PrintPreviewKeys
