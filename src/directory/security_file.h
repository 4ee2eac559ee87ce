// A protected file entry of the server information model, and the list of them.
#pragma once

#include <QString>

#include "directory/collection.h"
#include "directory/collection_item.h"

namespace oru::directory {

class TSecurityFile : public TuCollectionItem {
public:
    QString FFileName;
    QString FPassword;
};

using TSecurityFiles = TuCollection<TSecurityFile>;

}  // namespace oru::directory
