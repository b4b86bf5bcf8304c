#pragma once
#include <QCryptographicHash>
#include <QFile>
#include <QString>

// The program being downloaded, written as it arrives to a unique hidden file beside the installed program
// (so the final move is a rename within one file system), with its SHA-512 taken on the way. Nothing of
// the download is held in memory. The file is removed when this object goes, unless it was kept.
//
// The file is made with mkostemp rather than QTemporaryFile: the latter may keep a second descriptor open
// for writing, and a program file open for writing cannot be started ("text file busy").
//
// Its name is a working copy's (UpdateCheck::kDownloadName), and a read-only descriptor holds a lock on it
// from its creation until this object goes or keeps it, across the trial start after the writing has
// finished: a program starting meanwhile leaves it alone, and removes it once this program is gone
// (UpdateCheck::removeAbandonedDownloads()).
class DownloadFile
{
public:
    // `programDir` ends with a '/'.
    explicit DownloadFile(const QString &programDir);
    ~DownloadFile();
    DownloadFile(const DownloadFile &) = delete;
    DownloadFile &operator=(const DownloadFile &) = delete;

    // Creates the file; false with the system's reason when the folder cannot take it.
    bool open(QString *why);
    bool append(const QByteArray &data, QString *why);
    // Writes everything to the disk and closes the file, so that it can be started and moved.
    bool finish(QString *why);

    qint64 size() const { return m_size; }
    // The SHA-512 digest of what was written (64 bytes): what the maker's signature is checked against.
    QByteArray sha512() const { return m_hash.result(); }
    QString fileName() const { return m_name; }
    // The file now lives on under another name: nothing to remove, nothing to guard.
    void keep();

private:
    void unlock();

    QString m_dir;
    QString m_name;
    QFile m_file;
    int m_lockFd = -1;
    bool m_keep = false;
    qint64 m_size = 0;
    QCryptographicHash m_hash{QCryptographicHash::Sha512};
};
