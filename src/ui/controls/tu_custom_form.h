// The base of skinnable windows: window properties a skin sets, its embedded file list, moving by its surface.
#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

namespace oru::ui {

class WindowDragger;

// One entry of a skin's EmbeddedFiles list; kept with the skin, nothing acts on it.
struct TEmbeddedFileItem {
    QString FileName;
    QString Path;
    bool ZLib = false;
    bool Replace = false;
};

class TuCustomForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(bool AlphaBlend READ AlphaBlend WRITE setAlphaBlend)
    Q_PROPERTY(int AlphaBlendValue READ AlphaBlendValue WRITE setAlphaBlendValue)
    Q_PROPERTY(bool TransparentColor READ TransparentColor WRITE setTransparentColor)
    Q_PROPERTY(QColor TransparentColorValue READ TransparentColorValue WRITE setTransparentColorValue)
public:
    explicit TuCustomForm(QWidget* parent = nullptr);

    QList<TEmbeddedFileItem>& EmbeddedFiles() { return m_embeddedFiles; }
    const QList<TEmbeddedFileItem>& EmbeddedFiles() const { return m_embeddedFiles; }

    QColor Color() const { return m_color; }
    void setColor(const QColor& colour);
    bool AlphaBlend() const { return m_alphaBlend; }
    void setAlphaBlend(bool on) { m_alphaBlend = on; }
    int AlphaBlendValue() const { return m_alphaBlendValue; }
    void setAlphaBlendValue(int value) { m_alphaBlendValue = std::clamp(value, 0, 255); }
    bool TransparentColor() const { return m_transparentColor; }
    void setTransparentColor(bool on);
    QColor TransparentColorValue() const { return m_transparentColorValue; }
    void setTransparentColorValue(const QColor& colour);

    // True when the window's own surface is see-through (its colour is the colour key).
    bool surfaceTransparent() const;
    WindowDragger* dragger() const { return m_dragger; }

protected:
    void paintEvent(QPaintEvent* event) override;

    WindowDragger* m_dragger;

private:
    QList<TEmbeddedFileItem> m_embeddedFiles;
    QColor m_color;
    QColor m_transparentColorValue;
    bool m_alphaBlend = false;
    int m_alphaBlendValue = 255;
    bool m_transparentColor = false;
};

}  // namespace oru::ui
