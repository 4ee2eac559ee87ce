// A picture button with a two-state check: the picture holds both states side by side or one above the other.
#pragma once

#include <QAbstractButton>

#include "ui/controls/control_picture.h"

namespace oru::ui {

class IuApplication;

class TCheckImageButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(oru::ui::ControlPicture Picture READ picture WRITE setPicture)
    Q_PROPERTY(oru::ui::ControlPicture PictureDisabled READ pictureDisabled WRITE setPictureDisabled)
    Q_PROPERTY(bool Check READ Check WRITE setCheck)
public:
    explicit TCheckImageButton(QWidget* parent = nullptr);

    void setApplication(IuApplication* app) { m_app = app; }
    IuApplication* application() const { return m_app; }

    void setPicture(const ControlPicture& picture);
    void setPictureDisabled(const ControlPicture& picture);
    const ControlPicture& picture() const { return m_picture; }
    const ControlPicture& pictureDisabled() const { return m_pictureDisabled; }
    bool Check() const { return m_check; }
    void setCheck(bool check);

    // The part of the state picture that is painted now.
    QImage stateImage() const;

signals:
    void skinClicked();

protected:
    virtual void Click() {}
    void paintEvent(QPaintEvent* event) override;

private:
    IuApplication* m_app = nullptr;
    ControlPicture m_picture;
    ControlPicture m_pictureDisabled;
    bool m_check = false;
};

}  // namespace oru::ui
