/*
 * Reads one named entry of a zip archive into memory with libzip. Failing to open the archive, to
 * stat the entry or to get its size gives an empty array, and so does a short read.
 */
#include "tests/common/ZipEntry.h"

#include <QFile>

#include <zip.h>

QByteArray zipEntry(const QString &path, const char *name)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray data;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t *f = zip_fopen(z, name, 0)) {
            data.resize(qsizetype(st.size));
            if (zip_fread(f, data.data(), st.size) != zip_int64_t(st.size))
                data.clear();
            zip_fclose(f);
        }
    }
    // The archive was opened read-only, so discarding it writes nothing.
    zip_discard(z);
    return data;
}
