// The skin's picture: still or animated (GIF), moves its window when dragged; the splash window can draw it.
#pragma once

#include <QWidget>

#include "ui/controls/control_picture.h"

class QMovie;
class QBuffer;

namespace oru::ui {

class WindowDragger;

class TuImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(oru::ui::ControlPicture Picture READ picture WRITE setPicture)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
    Q_PROPERTY(bool Stretch READ stretch WRITE setStretch)
    Q_PROPERTY(bool Center READ center WRITE setCenter)
    Q_PROPERTY(bool Proportional READ proportional WRITE setProportional)
public:
    explicit TuImage(QWidget* parent = nullptr);
    ~TuImage() override;

    void setPicture(const ControlPicture& picture);
    const ControlPicture& picture() const { return m_picture; }
    bool isAnimated() const { return m_movie != nullptr; }
    // Starts the animation of a GIF picture (done once the skin has been read).
    void startAnimation();

    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool stretch() const { return m_stretch; }
    void setStretch(bool on) { m_stretch = on; update(); }
    bool center() const { return m_center; }
    void setCenter(bool on) { m_center = on; update(); }
    bool proportional() const { return m_proportional; }
    void setProportional(bool on) { m_proportional = on; update(); }

    // The frame shown now (the current frame of an animation).
    QImage currentImage() const;
    WindowDragger* dragger() const { return m_dragger; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect targetRect(const QSize& imageSize) const;

    ControlPicture m_picture;
    QBuffer* m_movieData = nullptr;
    QMovie* m_movie = nullptr;
    WindowDragger* m_dragger;
    int m_tag = 0;
    bool m_stretch = false;
    bool m_center = false;
    bool m_proportional = false;
};

}  // namespace oru::ui
