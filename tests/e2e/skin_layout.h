// The objects of a readable skin file as a test needs them: where each one sits and the picture it shows.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace oru::e2e {

struct SkinObject {
    QString name;
    QString className;
    QRect rect;      // the form's own object: 0,0 and its client size
    QImage picture;  // Picture.Data, when the object has one
    QColor colour;   // Color, when it is given as $00BBGGRR
};

// Reads the objects of a skin in its readable form, the form first; empty (with *error) when it cannot.
QList<SkinObject> ReadSkinLayout(const QString& path, QString* error);

// The object of that name; a default one when there is none.
SkinObject FindSkinObject(const QList<SkinObject>& objects, const QString& name);

}  // namespace oru::e2e
