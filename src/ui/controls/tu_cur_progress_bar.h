// The current file progress bar.
#pragma once

#include "ui/controls/tu_progress_bar.h"

namespace oru::ui {

class TuCurProgressBar : public TuProgressBar {
    Q_OBJECT
public:
    using TuProgressBar::TuProgressBar;
};

}  // namespace oru::ui
