// A skinnable window class a skin may contain.
#pragma once

#include "ui/controls/tu_custom_form.h"

namespace oru::ui {

class TuForm : public TuCustomForm {
    Q_OBJECT
public:
    using TuCustomForm::TuCustomForm;
};

}  // namespace oru::ui
