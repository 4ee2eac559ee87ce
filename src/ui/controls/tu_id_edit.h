// The account edit.
#pragma once

#include "ui/controls/tu_edit.h"

namespace oru::ui {

class TuIDEdit : public TuEdit {
    Q_OBJECT
public:
    explicit TuIDEdit(QWidget* parent = nullptr);
};

}  // namespace oru::ui
