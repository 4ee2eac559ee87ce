// The signals every subsystem reports through: the controller connects them once and shows the status line.
#pragma once

#include <QObject>
#include <QString>

#include "common/message_type.h"

namespace oru::core {

class Reporter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // A status text in the style of its type.
    void status(oru::TMessageType type, const QString& text);
};

}  // namespace oru::core
