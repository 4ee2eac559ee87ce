// The installer's unpack over the zip extractor, reporting each file's percentage.
#include "update/package_unzip.h"

#include "update/zip_extractor.h"

namespace oru::update {

bool UnzipPackage(const UnzipJob& job) {
    ZipExtractor extractor;
    extractor.setCancelFlag(job.stop);
    if (job.fileProgress) {
        extractor.setOnFileBegin([&job](const ZipEntry&, int, int) { job.fileProgress(0); });
        extractor.setOnFileProgress([&job](const ZipEntry&, quint64 done, quint64 total) {
            job.fileProgress(total == 0 ? 100 : int(done * 100 / total));
        });
    }
    return extractor.extract(job.archive, job.folder);
}

}  // namespace oru::update
