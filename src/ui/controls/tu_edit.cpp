// Help text, centring and key handling of the skin's text edit.
#include "ui/controls/tu_edit.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include "ui/controls/skin_fonts.h"

namespace oru::ui {

// Draws a hint over an empty, unfocused line edit and keeps the text line vertically placed
// through the text margins. Those margins depend on height, font, frame and Ctl3D, so a change to
// size, font, parent or Ctl3D runs centreText again. With help handling on, gaining focus empties
// the current hint and leaving the edit empty brings back the default one.
TuEdit::TuEdit(QWidget* parent) : QLineEdit(parent) {
    m_helpFont = skinFont(QStringLiteral("宋体"));
    m_helpFont.setPointSize(9);
    setFrame(true);
    centreText();
}

void TuEdit::setHelpText(const QString& text) {
    // The first non-empty text becomes the default for good; later calls replace only the current
    // hint.
    if (m_defaultHelpText.isEmpty())
        m_defaultHelpText = text;
    m_helpText = text;
    if (this->text().isEmpty() && text.isEmpty())
        clear();
    update();
}

void TuEdit::setHelpTextFont(const QFont& font) {
    m_helpFont = font;
    update();
}

void TuEdit::setHelpTextColor(const QColor& colour) {
    m_helpColor = colour;
    update();
}

void TuEdit::setCtl3D(bool on) {
    m_ctl3D = on;
    centreText();
}

bool TuEdit::showsHelpText() const {
    return !hasFocus() && text().isEmpty() && !m_helpText.isEmpty();
}

int TuEdit::textTop() const {
    const int fontHeight = QFontMetrics(font()).height();
    const int margin = m_ctl3D ? 8 : 6;
    return std::max(0, (height() - fontHeight - margin) / 2);
}

void TuEdit::centreText() {
    const int fontHeight = QFontMetrics(font()).height();
    // QLineEdit centres its text in what the margins leave; leaving exactly one line below the top places it there.
    const int frame = hasFrame() ? 2 : 0;
    // Margins count from inside the frame. With height 30, font height 14 and Ctl3D on, textTop is
    // 4, so top is 2 and bottom is 30 - 4 - 2 - 14 = 10, which leaves exactly 14 for the line.
    const int top = std::max(0, textTop() - frame);
    const int bottom = std::max(0, height() - 2 * frame - top - fontHeight);
    const QMargins current = textMargins();
    setTextMargins(current.left(), top, current.right(), bottom);
}

void TuEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!showsHelpText())
        return;
    QPainter painter(this);
    painter.setFont(m_helpFont);
    painter.setPen(m_helpColor);
    const QFontMetrics metrics(m_helpFont);
    const int y = (height() - metrics.height()) / 2 - 2;
    // drawText takes the baseline, so the ascent is added to the top of the line.
    painter.drawText(QPoint(5, y + metrics.ascent()), m_helpText);
}

void TuEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting the event without passing it on keeps Enter from reaching the parent and
        // QLineEdit from emitting returnPressed.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TuEdit::focusInEvent(QFocusEvent* event) {
    // Only a help text that is actually on screen is taken away, so a remembered account is never erased.
    if (m_helpHandling && text().isEmpty() && !m_helpText.isEmpty()) {
        m_helpText.clear();
        clear();
    }
    QLineEdit::focusInEvent(event);
}

void TuEdit::focusOutEvent(QFocusEvent* event) {
    if (m_helpHandling && text().isEmpty())
        m_helpText = m_defaultHelpText;
    QLineEdit::focusOutEvent(event);
    update();
}

void TuEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    centreText();
}

void TuEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ParentChange)
        centreText();
}

}  // namespace oru::ui
