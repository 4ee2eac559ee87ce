// Lists the files of a folder that match a mask, the way the client repair looks for executables.
#pragma once

#include <QString>
#include <QStringList>

namespace oru::launch {

// pattern is a folder with a trailing separator followed by a mask such as "*.exe". The list is replaced by
// folder + name of every matching entry that is not a directory (hidden ones included), in the folder's own order;
// it is cleared when the folder does not exist. The mask matches without regard to case, as on Windows.
void ListFiles(QStringList& list, const QString& pattern);

}  // namespace oru::launch
