#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A Windows-style ini file (AppParm.ini, Config.ini, _Config.ini): [Section] headers and Key=Value lines,
// UTF-8. Reading takes a default; writing a key keeps the rest of its section and of the file; booleans
// are written as 1 and 0; every write reaches the disk at once.
//
// Details that callers may rely on:
// - Section and key names are compared without regard to case; blanks around names and values are ignored.
// - A value enclosed in a matching pair of quotes ('...' or "...") is read without them. Values that would
//   otherwise not read back as written (leading or trailing blanks, or already quoted) are written inside
//   double quotes, so every write reads back exactly. Line breaks cannot live in a line-based file: they are
//   written as blanks.
// - Lines starting with ';' or '#' are comments. Comments, blank lines and the order of sections and keys
//   are kept on every write; a new key goes to the end of its section, a new section to the end of the file.
//   When a name occurs twice, the first occurrence counts.
// - The file is read again for every call (so changes made by another program are seen), created on the
//   first write, and replaced atomically on every write. A file that is not valid UTF-8 is read as GBK (as
//   written by older Windows tools) and rewritten as UTF-8 on the next write.
// - Writes return false (and change nothing) when the name is unusable or the file cannot be written.
// - A rewritten file keeps the permissions it had; a new one gets the usual ones (umask). Once a secret
//   has been written (writeSecret), the file is readable and writable by its owner only, and stays so.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    // Decimal, or hexadecimal with "0x" or "$"; anything else gives `def`.
    int readInteger(const QString &section, const QString &key, int def = 0) const;
    // Any integer other than 0 is true; "true"/"false" and "yes"/"no" are understood too; else `def`.
    bool readBool(const QString &section, const QString &key, bool def = false) const;

    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    // Writes a value that must stay private (a remembered password): when it is not empty, the file is
    // made readable and writable by its owner only before the value reaches it.
    bool writeSecret(const QString &section, const QString &key, const QString &value);
    // Several keys of one section in one read and one write: `removeKeys` go first, then `values` are
    // set in order.
    bool writeValues(const QString &section, const QList<QPair<QString, QString>> &values,
                     const QStringList &removeKeys = {});

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // Names as written in the file, in file order, each once.
    QStringList sections() const;
    QStringList keys(const QString &section) const;
    // Every key of the section with its value, in file order (first occurrence of each key).
    QList<QPair<QString, QString>> sectionValues(const QString &section) const;
    bool eraseSection(const QString &section);
    bool deleteKey(const QString &section, const QString &key);

private:
    bool write(const QString &section, const QList<QPair<QString, QString>> &values, const QStringList &removeKeys,
               bool ownerOnly);

    QString m_path;
};
