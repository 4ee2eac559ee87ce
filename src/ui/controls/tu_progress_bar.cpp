// Painting of the styled progress bar.
#include "ui/controls/tu_progress_bar.h"

#include <QLinearGradient>
#include <QPainter>

namespace oru::ui {

// Paints the bar in layers, background, filled part, border and percentage, each over the one
// before. Range and value stay in QProgressBar; paintEvent turns them into one fraction that
// drives both the filled width and the percentage.
TuProgressBar::TuProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void TuProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect box = rect();
    if (!m_transparent)
        painter.fillRect(box, m_background);
    // Widened to 64 bits so that a range spanning all of int cannot overflow. An empty range
    // counts as 0, and the clamp also handles a value below the minimum, which QProgressBar has
    // after reset().
    const qint64 span = qint64(maximum()) - minimum();
    const double fraction = span > 0 ? std::clamp(double(qint64(value()) - minimum()) / double(span), 0.0, 1.0) : 0.0;
    const QRect inner = box.adjusted(1, 1, -1, -1);
    // Rounds down: a widget 52 wide has an inner width of 50, so a value of 25 in 0 to 100 gives
    // 12.5 and fills 12 pixels.
    const int filled = int(inner.width() * fraction);
    if (filled > 0) {
        const QRect bar(inner.left(), inner.top(), filled, inner.height());
        if (m_barTo.isValid()) {
            QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
            gradient.setColorAt(0, m_bar);
            gradient.setColorAt(1, m_barTo);
            painter.fillRect(bar, gradient);
        } else {
            painter.fillRect(bar, m_bar);
        }
    }
    if (m_border.isValid()) {
        painter.setPen(m_border);
        // A one-pixel pen makes drawRect cover one pixel more than the given width and height, so
        // without the -1 the right and bottom edges would be cut off.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    if (m_showText) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("%1%").arg(int(fraction * 100)));
    }
}

}  // namespace oru::ui
