// The picture button of skins: four state pictures, a caption, and an action through the controller's interface.
#pragma once

#include <QAbstractButton>
#include <functional>

#include "ui/controls/control_picture.h"

namespace oru::ui {

class IuApplication;

class TuImageButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(oru::ui::ControlPicture Picture READ picture WRITE setPicture)
    Q_PROPERTY(oru::ui::ControlPicture PictureHot READ pictureHot WRITE setPictureHot)
    Q_PROPERTY(oru::ui::ControlPicture PictureDown READ pictureDown WRITE setPictureDown)
    Q_PROPERTY(oru::ui::ControlPicture PictureDisabled READ pictureDisabled WRITE setPictureDisabled)
public:
    enum class State { Normal, Hot, Down, Disabled };

    explicit TuImageButton(QWidget* parent = nullptr);

    void setApplication(IuApplication* app) { m_app = app; }
    IuApplication* application() const { return m_app; }

    void setPicture(const ControlPicture& picture);
    void setPictureHot(const ControlPicture& picture);
    void setPictureDown(const ControlPicture& picture);
    void setPictureDisabled(const ControlPicture& picture);
    const ControlPicture& picture() const { return m_picture; }
    const ControlPicture& pictureHot() const { return m_pictureHot; }
    const ControlPicture& pictureDown() const { return m_pictureDown; }
    const ControlPicture& pictureDisabled() const { return m_pictureDisabled; }

    State state() const;
    // The picture painted in the current state (falls back to Picture when the state has none).
    const ControlPicture& statePicture() const;

    QSize sizeHint() const override;

signals:
    // The base click event; runs before the button's own action.
    void skinClicked();

protected:
    // The action of the button class; none for the plain image button.
    virtual void Click() {}
    // Disables the button, runs `operation` on the controller's interface (skipped without one) and enables the
    // button again, also when the operation fails.
    void guarded(const std::function<void(IuApplication&)>& operation);
    // Runs `operation` when the controller's interface is available.
    void unguarded(const std::function<void(IuApplication&)>& operation);

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    IuApplication* m_app = nullptr;
    ControlPicture m_picture;
    ControlPicture m_pictureHot;
    ControlPicture m_pictureDown;
    ControlPicture m_pictureDisabled;
    bool m_hot = false;
};

}  // namespace oru::ui
