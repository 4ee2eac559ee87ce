// The progress display.
#include "core/progress_view.h"

#include <algorithm>
#include <limits>

#include <QProgressBar>

#include "core/long_job.h"

namespace oru::core {

namespace {

// Progress bars hold int ranges; larger sizes are scaled down together so the proportion stays.
void fitRange(qint64* maximum, qint64* position) {
    // The loop halves until the maximum fits: 6,000,000,000 becomes 3,000,000,000 and then
    // 1,500,000,000, while a position of 3,000,000,000 ends at 750,000,000. Only the maximum is
    // tested, so a position above it may still be too large for an int.
    while (*maximum > std::numeric_limits<int>::max()) {
        *maximum >>= 1;
        *position >>= 1;
    }
}

void setBar(QProgressBar* bar, qint64 maximum, qint64 position) {
    if (!bar)
        return;
    // Scaling comes before the casts, because a 64-bit size narrowed first would lose its high
    // bits.
    fitRange(&maximum, &position);
    bar->setRange(0, static_cast<int>(std::max<qint64>(maximum, 0)));
    // The upper bound is raised to 0 for a negative maximum, since std::clamp is undefined when
    // its bounds are reversed.
    bar->setValue(static_cast<int>(std::clamp<qint64>(position, 0, std::max<qint64>(maximum, 0))));
}

void stepOverall(ui::TuAllProgressBar* bar) {
    if (bar)
        bar->setValue(std::min(bar->value() + 1, bar->maximum()));
}

}  // namespace

ProgressView::ProgressView(const BoundControls& controls, QObject* parent) : QObject(parent), m_controls(controls) {}

// Call it once per job: Qt keeps duplicate connections, so a second call would move the overall
// bar two steps for each finished file.
void ProgressView::follow(const LongJob& job) {
    connect(&job, &LongJob::progress, this, &ProgressView::OnProgress);
    connect(&job, &LongJob::fileStarted, this, &ProgressView::OnFileBegin);
    connect(&job, &LongJob::fileFinished, this, &ProgressView::OnFileEnd);
    connect(&job, &LongJob::itemStarted, this, &ProgressView::OnUpdateItemBegin);
    connect(&job, &LongJob::itemFinished, this, &ProgressView::OnUpdateItemEnd);
    connect(&job, &LongJob::passStarted, this, &ProgressView::OnPassBegin);
}

void ProgressView::OnProgress(qint64 maximum, qint64 position) {
    setBar(m_controls.curProgressBar, maximum, position);
}

void ProgressView::OnOverallProgress(qint64 maximum, qint64 position) {
    setBar(m_controls.allProgressBar, maximum, position);
}

void ProgressView::OnFilled() {
    for (QProgressBar* bar : {static_cast<QProgressBar*>(m_controls.curProgressBar.data()),
                              static_cast<QProgressBar*>(m_controls.allProgressBar.data())}) {
        if (!bar)
            continue;
        // With a range of 0..0 the value already equals the maximum, so the bar could not be shown
        // full.
        if (bar->maximum() == 0)
            bar->setMaximum(1);
        bar->setValue(bar->maximum());
    }
}

void ProgressView::OnFileBegin() {
    if (ui::TuCurProgressBar* bar = m_controls.curProgressBar) {
        // A provisional range that the first progress signal replaces with the real size.
        bar->setRange(0, 100);
        bar->setValue(0);
    }
}

void ProgressView::OnFileEnd() {
    if (ui::TuCurProgressBar* bar = m_controls.curProgressBar)
        bar->setValue(bar->maximum());
    stepOverall(m_controls.allProgressBar);
}

// Sets the range only; the value is left to the progress signals, though Qt resets one that falls
// outside the new range.
void ProgressView::OnUpdateItemBegin(qint64 size) {
    if (ui::TuCurProgressBar* bar = m_controls.curProgressBar) {
        qint64 position = 0;
        fitRange(&size, &position);
        bar->setMinimum(0);
        bar->setMaximum(static_cast<int>(std::max<qint64>(size, 0)));
    }
}

void ProgressView::OnUpdateItemEnd() {
    stepOverall(m_controls.allProgressBar);
}

void ProgressView::OnPassBegin(qint64 items) {
    // Clamped rather than scaled, because each finished item moves the bar by exactly one step.
    const int maximum = static_cast<int>(std::clamp<qint64>(items, 0, std::numeric_limits<int>::max()));
    for (ui::TuAllProgressBar* bar : m_controls.all<ui::TuAllProgressBar>()) {
        bar->setRange(0, maximum);
        bar->setValue(0);
    }
}

}  // namespace oru::core
