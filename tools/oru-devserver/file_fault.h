// A fault that oru-devserver injects into the answers for one file below /files/.
#pragma once

#include <QString>

namespace oru::devserver {

struct FileFault {
    bool ignoreRange = false;  // answer 200 with the whole file even to a Range request
    qint64 dropAfter = -1;     // close the connection after this many body bytes; -1: never
    qint64 rate = 0;           // body bytes per second; 0: as fast as possible
    int status = 0;            // 500 or 404 instead of the file; 0: the file
    int remaining = -1;        // how many more requests it applies to; -1 = every request

    // Parts joined by '+': "ignore-range", "drop-after:BYTES", "rate:BYTES_PER_S", "500", "404"; the whole
    // optionally followed by "*COUNT". Example: "rate:1048576+drop-after:65536*1".
    static bool parse(const QString& text, FileFault* fault);
    QString toString() const;
    bool active() const { return remaining != 0 && (ignoreRange || dropAfter >= 0 || rate > 0 || status != 0); }
};

}  // namespace oru::devserver
