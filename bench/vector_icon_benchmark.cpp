// Decoding an icon happens on the UI thread at start-up; damaged data must be refused at once
// rather than read on for what its counts claim.
#include <benchmark/benchmark.h>

#include <QDataStream>
#include <QIODevice>

#include "material/vector/vector_icon.h"

namespace {

// 30 bytes: one shape whose path claims 0x7fffffff elements and carries none.
QByteArray damagedIcon() {
  QByteArray data;
  QDataStream out(&data, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_4);
  out << quint32(0x5A564943) << quint16(1) << QSizeF(24, 24) << qint32(1) << qint32(0x7fffffff);
  return data;
}

// About what a Material icon holds: a few filled shapes of lines and curves.
QByteArray soundIcon() {
  QList<material::VectorIcon::Shape> shapes;
  for (int i = 0; i < 4; ++i) {
    QPainterPath path;
    path.addRoundedRect(QRectF(i, i, 20 - 2 * i, 20 - 2 * i), 3, 3);
    path.addEllipse(QRectF(8, 8, 4 + i, 4));
    shapes.append({.path = path, .transform = {}, .brush = Qt::black, .pen = Qt::NoPen});
  }
  return material::VectorIcon(QSizeF(24, 24), shapes).encode();
}

void BM_RefuseDamagedIcon(benchmark::State& state) {
  const QByteArray data = damagedIcon();
  for (auto _ : state) benchmark::DoNotOptimize(material::VectorIcon::decode(data));
}
BENCHMARK(BM_RefuseDamagedIcon)->Unit(benchmark::kMicrosecond);

void BM_DecodeIcon(benchmark::State& state) {
  const QByteArray data = soundIcon();
  state.SetLabel(std::to_string(data.size()) + " bytes");
  for (auto _ : state) benchmark::DoNotOptimize(material::VectorIcon::decode(data));
}
BENCHMARK(BM_DecodeIcon)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
