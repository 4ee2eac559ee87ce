// The password edit: every character shown as "*".
#pragma once

#include "ui/controls/tu_edit.h"

namespace oru::ui {

class TuPWEdit : public TuEdit {
    Q_OBJECT
public:
    explicit TuPWEdit(QWidget* parent = nullptr);
};

}  // namespace oru::ui
