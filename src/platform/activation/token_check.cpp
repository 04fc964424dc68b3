#include "platform/activation/token_check.h"

#include <QStringDecoder>

namespace desktop {

bool isUsableToken(const QByteArray& token) {
  if (token.isEmpty() || token.size() > maxTokenSize) return false;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(token);
  if (decoder.hasError()) return false;
  // C0, DEL and C1: NUL, newline and their kin.
  for (const QChar c : text)
    if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F)) return false;
  return true;
}

}  // namespace desktop
