#pragma once
#include <QString>

// A new file for a writer that opens it by its name itself (a PDF or picture writer, QSaveFile): when the
// file is not there yet, it is made here, empty, with the permissions of the firm's data
// (privateFilePermissions() of its folder: its owner's alone unless the folder is shared through a group),
// whatever the process's umask. The writer then keeps them: it truncates the file, or replaces it keeping
// its permissions. A file that was there already is left as it is.
//
// Unless keep() is called, the file made here goes again with the object, so a failed or abandoned export
// leaves nothing behind under the chosen name.
class NewPrivateFile
{
public:
    explicit NewPrivateFile(const QString &path);
    ~NewPrivateFile();
    NewPrivateFile(const NewPrivateFile &) = delete;
    NewPrivateFile &operator=(const NewPrivateFile &) = delete;

    // The writer succeeded: the file stays.
    void keep() { m_made = false; }
    bool madeHere() const { return m_made; }

private:
    QString m_path;
    bool m_made = false;
};
