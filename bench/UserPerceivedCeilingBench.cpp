// What the ceiling of bytes beside a bound of characters costs a view, and what it costs
// to apply: the figures behind codeUnitsPerCharacter (UserPerceivedText.h).
//
// "layout": a QTextLayout (14 px, 400 px wide, wrapped, offscreen platform) of the worst
// text a bound of `bound` characters lets through at a ceiling of `factor` bytes a
// character: one character, a letter and as many combining accents as the ceiling holds.
// factor 0 stands for the ordinary text of the bound ("W" repeated `bound` times).
// "cut": boundedUserPerceivedText of one character of 500,000 accents (1 MB) at the bound
// of 120 and of 4,000 characters, from UTF-8 and from a QString.

#include <benchmark/benchmark.h>

#include <string>

#include <QFont>
#include <QString>
#include <QTextLayout>

#include "app/core/UserPerceivedText.h"
#include "bench/BenchGuiApplication.h"

namespace {

using namespace lumarok;

QString worstText(std::size_t bound, std::size_t factor)
{
    if (factor == 0)
        return QString(static_cast<qsizetype>(bound), QLatin1Char('W'));
    // "K" and accents of two bytes each, within bound * factor bytes.
    const auto accents = static_cast<qsizetype>((bound * factor - 1) / 2);
    return QStringLiteral("K") + QString(accents, QChar(0x0301));
}

void BM_CeilingLayout(benchmark::State& state)
{
    if (!benchsupport::guiApplication()) {
        state.SkipWithError("another benchmark made a QCoreApplication first");
        return;
    }
    const auto bound = static_cast<std::size_t>(state.range(0));
    const auto factor = static_cast<std::size_t>(state.range(1));
    const QString text = worstText(bound, factor);
    QFont font;
    font.setPixelSize(14);
    for (auto _ : state) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        double y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(400);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        benchmark::DoNotOptimize(y);
    }
    state.counters["bytes"] = static_cast<double>(text.toUtf8().size());
}
BENCHMARK(BM_CeilingLayout)
    ->ArgNames({"bound", "factor"})
    ->ArgsProduct({{120, 4000}, {0, 16, 32, 48, 64, 128}})
    ->Unit(benchmark::kMillisecond);

void BM_CeilingCut(benchmark::State& state)
{
    const auto bound = static_cast<std::size_t>(state.range(0));
    const bool fromQString = state.range(1) != 0;
    std::string huge = "K";
    for (int i = 0; i < 500'000; ++i)
        huge += "\xcc\x81";
    const QString hugeString = QString::fromStdString(huge);
    for (auto _ : state) {
        if (fromQString)
            benchmark::DoNotOptimize(boundedUserPerceivedText(hugeString, bound));
        else
            benchmark::DoNotOptimize(boundedUserPerceivedText(huge, bound));
    }
}
BENCHMARK(BM_CeilingCut)->ArgNames({"bound", "qstring"})->ArgsProduct({{120, 4000}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace
