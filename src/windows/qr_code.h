#pragma once
#include <QByteArray>
#include <QVector>

// A QR code symbol: error correction level M, the data in 8-bit mode.
class QrCode
{
public:
    // An empty symbol when the data is empty or too long for any version.
    static QrCode encode(const QByteArray &data);

    bool isEmpty() const { return m_size == 0; }
    // Modules per side, without the quiet zone.
    int size() const { return m_size; }
    bool dark(int x, int y) const { return m_modules.at(y * m_size + x); }

private:
    int m_size = 0;
    QVector<bool> m_modules;
};
