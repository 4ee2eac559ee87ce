// The error that ends one update item: a failing picture GET, install step or unreadable archive. The update
// manager catches it and goes on with the next item.
#pragma once

#include <QString>
#include <stdexcept>

namespace oru::update {

class UpdateError : public std::runtime_error {
public:
    explicit UpdateError(const QString& what) : std::runtime_error(what.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

}  // namespace oru::update
