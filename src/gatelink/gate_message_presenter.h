// How the gate link shows its message boxes; the controller implements it with modal message boxes.
#pragma once

#include <QString>

namespace oru::gatelink {

class IGateMessagePresenter {
public:
    enum class Icon { None, Error };

    virtual ~IGateMessagePresenter() = default;
    // A modal box with one OK button; returns when the player has closed it.
    virtual void showMessage(const QString& caption, const QString& text, Icon icon) = 0;
};

}  // namespace oru::gatelink
