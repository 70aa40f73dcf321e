/*
 * Has libqrencode build the symbol, then copies it row by row and frees the original.
 */
#include "windows/qr_code.h"

#include <qrencode.h>

QrCode QrCode::encode(const QByteArray &data)
{
    QrCode code;
    if (data.isEmpty())
        return code;
    // Version 0 lets the library choose the smallest that fits.
    QRcode *symbol = QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char *>(data.constData()), 0,
                                       QR_ECLEVEL_M);
    if (!symbol)
        return code;
    code.m_size = symbol->width;
    code.m_modules.resize(symbol->width * symbol->width);
    // Bit 0 tells dark from light.
    for (int i = 0; i < code.m_modules.size(); ++i)
        code.m_modules[i] = symbol->data[i] & 1;
    QRcode_free(symbol);
    return code;
}
